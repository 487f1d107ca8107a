import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Shell
import Marevo.Worship

// Creating or editing a service: its title, day, theme and notes; when editing, its running order.
Page {
    id: page
    objectName: "serviceListEditorPage"
    implicitHeight: column.implicitHeight
    readonly property string orgId: page.router.params.orgId || ""
    readonly property string base: "/organizations/" + orgId + "/worship/services"
    property string pendingRemoval
    property bool showBible: false
    property bool showCustom: false

    ServiceListEditor {
        id: form
        objectName: "serviceForm"
        organizationId: page.orgId
        serviceListId: page.router.params.serviceListId || ""
        onCreated: id => page.router.navigate(page.base + "/" + id + "/edit")
        onSaved: id => page.router.navigate(page.base + "/" + id)
        onItemAdded: type => {
            if (type === "bible")
                page.showBible = false
            if (type === "custom") {
                page.showCustom = false
                customTitle.text = ""
                customContent.text = ""
            }
        }
    }

    ConfirmModal {
        id: confirmRemoval
        objectName: "confirmRemoveItem"
        question: "Eliminar este elemento?"
        onAccepted: form.removeItem(page.pendingRemoval)
    }
    SongSearchModal {
        id: songSearch
        organizationId: page.orgId
        onClosed: open = false
        onChosen: songId => { open = false; form.addSong(songId) }
    }

    Column {
        id: column
        width: Math.min(parent.width, 48 * Style.rem)
        spacing: 16

        LinkButton {
            objectName: "back"
            text: "Volver"
            onClicked: page.router.navigate(form.editing ? page.base + "/" + form.serviceListId : page.base)
        }
        Heading { text: form.editing ? "Editar servicio" : "Crear servicio" }
        Text { visible: form.loading; text: "Cargando..."; color: Style.textMuted; font.pixelSize: Style.textSm }
        Alert {
            objectName: "serviceFormError"
            visible: form.errorText !== ""
            width: parent.width
            variant: Alert.Error
            text: form.errorText
        }

        Card {
            opacity: form.loading ? 0 : 1
            width: parent.width
            Column {
                id: fields
                width: parent.width
                padding: 24
                spacing: 16
                Input {
                    objectName: "serviceTitle"
                    width: fields.width - 48
                    label: "Titulo"
                    placeholderText: "Ej: Servicio dominical"
                    text: form.title
                    onEdited: form.title = text
                    onAccepted: form.save()
                }
                DateField {
                    objectName: "serviceDay"
                    width: fields.width - 48
                    label: "Fecha"
                    day: form.day
                    onPicked: day => form.day = day
                }
                SelectField {
                    objectName: "serviceTheme"
                    width: fields.width - 48
                    label: "Tema de proyeccion"
                    options: form.themes.map(t => ({ value: t.id, label: t.name }))
                    value: form.themeId
                    onActivated: value => form.themeId = value
                }
                TextArea {
                    objectName: "serviceNotes"
                    width: fields.width - 48
                    label: "Notas"
                    rows: 2
                    placeholderText: "Notas del servicio..."
                    text: form.notes
                    onEdited: text => form.notes = text
                }
                Button {
                    objectName: "saveService"
                    text: form.editing ? "Guardar cambios" : "Crear servicio"
                    loading: form.saving
                    disabled: !form.canSave
                    onClicked: form.save()
                }
            }
        }

        Column {
            visible: form.editing && !form.loading
            width: parent.width
            spacing: 12
            Heading { level: 2; text: "Programa" }
            Repeater {
                model: form.items
                delegate: ServiceItemCard {
                    required property string itemId
                    width: column.width
                    removable: true
                    onRemoveRequested: { page.pendingRemoval = itemId; confirmRemoval.open = true }
                }
            }
            ServiceItemAddMenu {
                objectName: "addItemMenuButton"
                enabled: !form.busy
                onChosen: type => {
                    if (type === "song")
                        songSearch.open = true
                    else if (type === "bible")
                        page.showBible = true
                    else if (type === "blank")
                        form.addBlank()
                    else if (type === "custom")
                        page.showCustom = true
                }
            }
            Card {
                objectName: "bibleCard"
                visible: page.showBible
                width: parent.width
                Column {
                    id: bibleBody
                    width: parent.width
                    padding: 24
                    spacing: 12
                    Text { text: "Agregar pasaje biblico"; color: Style.text; font.pixelSize: Style.textBase; font.weight: Font.DemiBold }
                    BibleReferencePicker { width: bibleBody.width - 48; choice: form.reference }
                    Row {
                        spacing: 8
                        Button { objectName: "addBible"; text: "Agregar"; loading: form.busy; onClicked: form.addBible() }
                        Button { variant: Button.Secondary; text: "Cancelar"; onClicked: page.showBible = false }
                    }
                }
            }
            Card {
                objectName: "customCard"
                visible: page.showCustom
                width: parent.width
                Column {
                    id: customBody
                    width: parent.width
                    padding: 24
                    spacing: 12
                    Text { text: "Texto personalizado"; color: Style.text; font.pixelSize: Style.textBase; font.weight: Font.DemiBold }
                    Input { id: customTitle; objectName: "customTitle"; width: customBody.width - 48; label: "Titulo"; placeholderText: "Titulo opcional" }
                    TextArea {
                        id: customContent
                        objectName: "customContent"
                        width: customBody.width - 48
                        label: "Contenido"
                        rows: 4
                        placeholderText: "Texto a proyectar..."
                    }
                    Row {
                        spacing: 8
                        Button {
                            objectName: "addCustom"
                            text: "Agregar"
                            loading: form.busy
                            onClicked: form.addCustom(customTitle.text, customContent.text)
                        }
                        Button { variant: Button.Secondary; text: "Cancelar"; onClicked: page.showCustom = false }
                    }
                }
            }
        }
    }
}
