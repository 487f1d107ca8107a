import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Church

// The user's organizations as cards, and the form that creates one.
Page {
    id: page
    objectName: "organizationsPage"
    implicitHeight: content.implicitHeight

    OrganizationCreateForm {
        id: form
        objectName: "organizationCreateForm"
    }

    Column {
        id: content
        width: parent.width
        spacing: 24

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, toggleButton.implicitHeight)
            Heading {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                text: "Organizaciones"
            }
            Button {
                id: toggleButton
                objectName: "createToggle"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                variant: form.open ? Button.Secondary : Button.Primary
                iconName: form.open ? "" : "add"
                text: form.open ? "Cancelar" : "Crear organizacion"
                onClicked: {
                    form.toggle()
                    if (form.open)
                        nameField.forceActiveFocus()
                }
            }
        }

        Card {
            objectName: "createCard"
            visible: form.open
            width: parent.width
            CardHeader {
                Heading { level: 3; text: "Nueva organizacion" }
            }
            CardBody {
                Alert {
                    objectName: "createError"
                    visible: form.error !== ""
                    variant: Alert.Error
                    text: form.error
                }
                Input {
                    id: nameField
                    objectName: "nameField"
                    width: parent.width
                    label: "Nombre"
                    placeholderText: "Mi iglesia"
                    text: form.name
                    error: form.nameError
                    onEdited: form.name = text
                    onAccepted: form.submit()
                }
                Input {
                    objectName: "slugField"
                    width: parent.width
                    label: "Slug (URL)"
                    placeholderText: "mi-iglesia"
                    helperText: "Identificador unico para la URL"
                    text: form.slug
                    error: form.slugError
                    onEdited: form.slug = text
                    onAccepted: form.submit()
                }
                TextArea {
                    objectName: "descriptionField"
                    width: parent.width
                    label: "Descripcion (opcional)"
                    placeholderText: "Breve descripcion de la organizacion"
                    text: form.description
                    onEdited: text => form.description = text
                }
                Button {
                    objectName: "createButton"
                    text: "Crear"
                    loading: form.isSaving
                    onClicked: form.submit()
                }
            }
        }

        Card {
            objectName: "noOrganizations"
            visible: !form.open && OrganizationContext.organizations.length === 0 && !OrganizationContext.isLoading
            width: parent.width
            CardBody {
                Column {
                    width: parent.width
                    topPadding: 32
                    bottomPadding: 32
                    spacing: 8
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "business"
                        size: 44
                        color: Style.textSubtle
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "No perteneces a ninguna organizacion"
                        color: Style.text
                        font.pixelSize: Style.textBase
                        font.weight: Font.DemiBold
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Crea una organizacion para comenzar"
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                    }
                }
            }
        }

        Flow {
            id: grid
            objectName: "organizationGrid"
            width: parent.width
            spacing: 16
            readonly property int columns: width >= 900 ? 3 : (width >= 560 ? 2 : 1)
            Repeater {
                model: OrganizationContext.organizations
                delegate: OrganizationCard {
                    width: (grid.width - (grid.columns - 1) * grid.spacing) / grid.columns
                    organization: modelData
                }
            }
        }
    }
}
