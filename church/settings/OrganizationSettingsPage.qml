import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Church

// One organization's name and description, its members and, for its administrators, the modules
// switched on for it. The organization is the route's, which need not be the current one.
Page {
    id: page
    objectName: "organizationSettingsPage"
    implicitHeight: content.implicitHeight
    readonly property string orgId: page.router.params.orgId || ""

    OrganizationGeneralForm {
        id: general
        objectName: "generalForm"
        organizationId: page.orgId
    }
    MemberList {
        id: members
        objectName: "memberList"
        organizationId: page.orgId
    }
    MemberForm {
        id: memberForm
        objectName: "memberForm"
        organizationId: page.orgId
        onAdded: members.reload()
    }
    FeatureSwitchesForm {
        id: features
        objectName: "featureForm"
        organizationId: page.orgId
    }

    Column {
        id: content
        width: Math.min(parent.width, 56 * Style.rem)
        spacing: 24

        Heading { text: "Configuracion de organizacion" }

        Card {
            objectName: "generalCard"
            width: parent.width
            CardHeader { Heading { level: 3; text: "Informacion general" } }
            CardBody {
                Alert {
                    objectName: "generalSuccess"
                    visible: general.success !== ""
                    variant: Alert.Success
                    text: general.success
                }
                Alert {
                    objectName: "generalError"
                    visible: general.error !== ""
                    variant: Alert.Error
                    text: general.error
                }
                Input {
                    objectName: "orgNameField"
                    width: parent.width
                    label: "Nombre"
                    text: general.name
                    error: general.nameError
                    onEdited: general.name = text
                    onAccepted: general.submit()
                }
                TextArea {
                    objectName: "orgDescriptionField"
                    width: parent.width
                    label: "Descripcion"
                    rows: 3
                    text: general.description
                    onEdited: text => general.description = text
                }
                Button {
                    objectName: "saveGeneralButton"
                    text: "Guardar cambios"
                    loading: general.isSaving
                    onClicked: general.submit()
                }
            }
        }

        Card {
            objectName: "membersCard"
            width: parent.width
            CardHeader { Heading { level: 3; text: "Miembros" } }
            CardBody {
                Text {
                    text: "Agregar miembro"
                    color: Style.text
                    font.pixelSize: Style.textBase
                    font.weight: Font.DemiBold
                }
                Alert {
                    objectName: "memberError"
                    visible: memberForm.error !== ""
                    variant: Alert.Error
                    text: memberForm.error
                }
                Row {
                    width: parent.width
                    spacing: 12
                    Input {
                        objectName: "memberUserIdField"
                        width: parent.width - roleField.width - addButton.width - 2 * parent.spacing
                        label: "ID del usuario"
                        placeholderText: "UUID del usuario"
                        text: memberForm.userId
                        error: memberForm.userIdError
                        onEdited: memberForm.userId = text
                        onAccepted: memberForm.submit()
                    }
                    SelectField {
                        id: roleField
                        objectName: "memberRoleField"
                        width: 180
                        label: "Rol"
                        options: memberForm.roleOptions
                        value: memberForm.role
                        onActivated: value => memberForm.role = value
                    }
                    Column {
                        id: addButton
                        // Level with the fields, below their labels.
                        topPadding: roleField.height - addButtonControl.height
                        Button {
                            id: addButtonControl
                            objectName: "addMemberButton"
                            text: "Agregar"
                            loading: memberForm.isSaving
                            onClicked: memberForm.submit()
                        }
                    }
                }

                Rectangle { width: parent.width; height: 1; color: Style.border }

                Text {
                    objectName: "membersLoading"
                    visible: members.loading
                    text: "Cargando miembros..."
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
                QueryError {
                    objectName: "membersError"
                    visible: !members.loading && members.error !== ""
                    width: parent.width
                    message: members.error
                    retry: () => members.reload()
                }
                Text {
                    objectName: "membersEmpty"
                    visible: members.empty
                    text: "No hay miembros"
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
                Column {
                    objectName: "memberRows"
                    visible: !members.loading && members.error === ""
                    width: parent.width
                    Repeater {
                        model: members.members
                        delegate: Item {
                            required property string memberId
                            required property string fullName
                            required property string email
                            required property string role
                            objectName: "memberRow:" + email
                            width: parent.width
                            height: 60
                            Column {
                                anchors.left: parent.left
                                anchors.right: rowEnd.left
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text {
                                    width: parent.width
                                    text: fullName
                                    color: Style.text
                                    font.pixelSize: Style.textSm
                                    font.weight: Font.DemiBold
                                    elide: Text.ElideRight
                                }
                                Text {
                                    width: parent.width
                                    text: email
                                    color: Style.textMuted
                                    font.pixelSize: Style.textXs
                                    elide: Text.ElideRight
                                }
                            }
                            Row {
                                id: rowEnd
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 12
                                Badge { anchors.verticalCenter: parent.verticalCenter; text: role }
                                Button {
                                    objectName: "removeMember"
                                    variant: Button.Ghost
                                    size: Button.Small
                                    text: "Remover"
                                    Accessible.name: "Remover " + fullName
                                    onClicked: members.remove(memberId)
                                }
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 1
                                color: Style.border
                            }
                        }
                    }
                }
            }
        }

        Card {
            objectName: "featuresCard"
            visible: general.isAdmin
            width: parent.width
            CardHeader { Heading { level: 3; text: "Secciones habilitadas" } }
            CardBody {
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Activa o desactiva las secciones disponibles para los miembros de esta organizacion."
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
                Alert {
                    objectName: "featuresSuccess"
                    visible: features.success !== ""
                    variant: Alert.Success
                    text: features.success
                }
                Alert {
                    objectName: "featuresError"
                    visible: features.error !== ""
                    variant: Alert.Error
                    text: features.error
                }
                Repeater {
                    model: features.switches
                    delegate: Item {
                        required property string key
                        required property string label
                        required property string description
                        required property bool switchedOn
                        width: parent.width
                        height: Math.max(texts.implicitHeight, toggle.implicitHeight) + 16
                        Column {
                            id: texts
                            anchors.left: parent.left
                            anchors.right: toggle.left
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                text: label
                                color: Style.text
                                font.pixelSize: Style.textSm
                                font.weight: Font.DemiBold
                            }
                            Text {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: description
                                color: Style.textMuted
                                font.pixelSize: Style.textXs
                            }
                        }
                        Switch {
                            id: toggle
                            objectName: "featureSwitch:" + key
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            checked: switchedOn
                            Accessible.name: label
                            Accessible.description: description
                            onToggled: features.setEnabled(key, checked)
                            Keys.onReturnPressed: features.submit()
                            Keys.onEnterPressed: features.submit()
                        }
                    }
                }
                Button {
                    objectName: "saveFeaturesButton"
                    text: "Guardar secciones"
                    loading: features.isSaving
                    onClicked: features.submit()
                }
            }
        }
    }
}
