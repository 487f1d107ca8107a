import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Shell
import Marevo.Worship

// Creating or editing a playlist: title, service day and description; when editing, its songs in
// order, each with the key and notes for this service.
Page {
    id: page
    objectName: "playlistEditorPage"
    implicitHeight: column.implicitHeight
    readonly property string orgId: page.router.params.orgId || ""
    readonly property string base: "/organizations/" + orgId + "/worship/playlists"

    PlaylistEditor {
        id: form
        objectName: "playlistForm"
        organizationId: page.orgId
        playlistId: page.router.params.playlistId || ""
        onCreated: id => page.router.navigate(page.base + "/" + id + "/edit")
        onSaved: id => page.router.navigate(page.base + "/" + id)
    }
    SongSearchModal {
        id: songSearch
        organizationId: page.orgId
        onClosed: open = false
        onChosen: songId => { open = false; form.addSong(songId) }
    }

    Column {
        id: column
        width: Math.min(parent.width, 56 * Style.rem)
        spacing: 16

        LinkButton {
            objectName: "back"
            text: "Volver"
            onClicked: page.router.navigate(form.editing ? page.base + "/" + form.playlistId : page.base)
        }
        Heading { text: form.editing ? "Editar playlist" : "Nueva playlist" }
        Text { visible: form.loading; text: "Cargando..."; color: Style.textMuted; font.pixelSize: Style.textSm }
        Alert {
            objectName: "playlistFormError"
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
                    objectName: "playlistTitle"
                    width: fields.width - 48
                    label: "Título"
                    placeholderText: "Ej: Domingo de adoración"
                    text: form.title
                    onEdited: form.title = text
                    onAccepted: form.save()
                }
                DateField {
                    objectName: "playlistDay"
                    width: fields.width - 48
                    label: "Fecha del servicio"
                    day: form.day
                    onPicked: day => form.day = day
                }
                TextArea {
                    objectName: "playlistDescription"
                    width: fields.width - 48
                    label: "Descripción"
                    rows: 2
                    placeholderText: "Notas para el equipo de música..."
                    text: form.description
                    onEdited: text => form.description = text
                }
                Button {
                    objectName: "savePlaylist"
                    text: form.editing ? "Guardar cambios" : "Crear playlist"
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
            Item {
                width: parent.width
                implicitHeight: addSong.implicitHeight
                Heading { level: 2; text: "Cantos (" + form.entries.count + ")"; anchors.verticalCenter: parent.verticalCenter }
                Button {
                    id: addSong
                    objectName: "addSong"
                    anchors.right: parent.right
                    variant: Button.Secondary
                    iconName: "add"
                    text: "Agregar canto"
                    onClicked: songSearch.open = true
                }
            }
            Text {
                visible: form.entries.count === 0
                text: "Agrega cantos para armar el set"
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
            Repeater {
                model: form.entries
                delegate: Rectangle {
                    id: entry
                    required property string entryId
                    required property string title
                    required property string author
                    required property string tempoText
                    required property string musicalKey
                    required property string songKey
                    required property string notes
                    required property int number
                    required property bool first
                    required property bool last
                    required property int index
                    objectName: "entry_" + index
                    width: column.width
                    implicitHeight: entryRow.implicitHeight + 20
                    radius: Style.radius
                    color: Style.surface
                    border.color: Style.border
                    Row {
                        id: entryRow
                        x: 10
                        y: 10
                        width: parent.width - 20
                        spacing: 10
                        Column {
                            id: moves
                            anchors.verticalCenter: parent.verticalCenter
                            IconButton {
                                objectName: "moveUp"
                                iconName: "keyboard_arrow_up"
                                iconSize: 18
                                enabled: !entry.first
                                opacity: enabled ? 1 : 0.3
                                Accessible.name: "Subir"
                                T.ToolTip.visible: hovered
                                T.ToolTip.text: "Subir"
                                onClicked: form.move(entry.index, -1)
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: entry.number
                                color: Style.textSubtle
                                font.pixelSize: Style.textSm
                                font.weight: Font.DemiBold
                            }
                            IconButton {
                                objectName: "moveDown"
                                iconName: "keyboard_arrow_down"
                                iconSize: 18
                                enabled: !entry.last
                                opacity: enabled ? 1 : 0.3
                                Accessible.name: "Bajar"
                                T.ToolTip.visible: hovered
                                T.ToolTip.text: "Bajar"
                                onClicked: form.move(entry.index, +1)
                            }
                        }
                        Column {
                            width: entryRow.width - moves.width - remove.width - 20
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            Item {
                                width: parent.width
                                implicitHeight: Math.max(names.implicitHeight, keyField.implicitHeight)
                                Column {
                                    id: names
                                    anchors.left: parent.left
                                    anchors.right: keyField.left
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    Text { width: parent.width; text: entry.title; elide: Text.ElideRight; color: Style.text; font.pixelSize: Style.textSm; font.weight: Font.Medium }
                                    Text {
                                        width: parent.width
                                        visible: text !== ""
                                        text: [entry.author, entry.tempoText].filter(t => t !== "").join(" · ")
                                        elide: Text.ElideRight
                                        color: Style.textMuted
                                        font.pixelSize: Style.textXs
                                    }
                                }
                                T.TextField {
                                    id: keyField
                                    objectName: "entryKey"
                                    anchors.right: parent.right
                                    width: 96
                                    implicitHeight: 36
                                    text: entry.musicalKey
                                    maximumLength: 10
                                    leftPadding: 10
                                    rightPadding: 10
                                    verticalAlignment: TextInput.AlignVCenter
                                    color: Style.text
                                    font.pixelSize: Style.textSm
                                    selectByMouse: true
                                    Accessible.name: "Tonalidad"
                                    onTextEdited: form.editEntry(entry.index, "musicalKey", text)
                                    onActiveFocusChanged: if (!activeFocus) form.commitEntry(entry.index, "musicalKey")
                                    background: Rectangle {
                                        radius: Style.radius
                                        color: Style.surface
                                        border.width: keyField.activeFocus ? 2 : 1
                                        border.color: keyField.activeFocus ? Style.focusRing : Style.borderStrong
                                        Text {
                                            x: keyField.leftPadding
                                            anchors.verticalCenter: parent.verticalCenter
                                            visible: keyField.length === 0
                                            text: entry.songKey !== "" ? entry.songKey : "—"
                                            color: Style.textSubtle
                                            font: keyField.font
                                        }
                                    }
                                }
                            }
                            T.TextField {
                                id: notesField
                                objectName: "entryNotes"
                                width: parent.width
                                implicitHeight: 36
                                text: entry.notes
                                maximumLength: 2000
                                leftPadding: 10
                                rightPadding: 10
                                verticalAlignment: TextInput.AlignVCenter
                                color: Style.text
                                font.pixelSize: Style.textSm
                                selectByMouse: true
                                Accessible.name: "Notas de " + entry.title
                                onTextEdited: form.editEntry(entry.index, "notes", text)
                                onActiveFocusChanged: if (!activeFocus) form.commitEntry(entry.index, "notes")
                                background: Rectangle {
                                    radius: Style.radius
                                    color: Style.surface
                                    border.width: notesField.activeFocus ? 2 : 1
                                    border.color: notesField.activeFocus ? Style.focusRing : Style.borderStrong
                                    Text {
                                        x: notesField.leftPadding
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: notesField.length === 0
                                        text: "Notas (ej: empezar en coro, repetir 2x)"
                                        color: Style.textSubtle
                                        font: notesField.font
                                    }
                                }
                            }
                        }
                        IconButton {
                            id: remove
                            objectName: "removeEntry"
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: "close"
                            danger: true
                            Accessible.name: "Quitar"
                            T.ToolTip.visible: hovered
                            T.ToolTip.text: "Quitar"
                            onClicked: form.removeEntry(entry.entryId)
                        }
                    }
                }
            }
        }
    }
}
