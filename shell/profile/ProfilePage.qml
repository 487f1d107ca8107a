import QtQuick
import Marevo.Controls
import Marevo.Shell

// The signed-in user's account: a summary, personal data, the appearance of this computer's
// application and the password. Personal data and password go to the service; the appearance
// stays here.
Page {
    id: page
    objectName: "profilePage"
    implicitHeight: content.implicitHeight

    ProfileController { id: profile; objectName: "profileController" }
    readonly property ProfileEditor editor: profile.editor
    readonly property PasswordEditor password: profile.password
    readonly property bool wide: content.width >= 640

    Column {
        id: content
        width: Math.min(page.width, 48 * Style.rem)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 24

        Heading { objectName: "profileHeading"; text: "Mi perfil" }

        Text {
            objectName: "profileLoading"
            visible: profile.isLoading
            text: "Cargando perfil..."
            color: Style.textMuted
            font.pixelSize: Style.textBase
        }

        Card {
            objectName: "summaryCard"
            visible: !profile.isLoading
            width: parent.width
            CardBody {
                Row {
                    width: parent.width
                    spacing: 16
                    Avatar {
                        id: avatar
                        size: Avatar.Large
                        firstName: profile.firstName
                        lastName: profile.lastName
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Column {
                        width: parent.width - avatar.width - parent.spacing
                        spacing: 6
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            objectName: "profileName"
                            width: parent.width
                            text: profile.fullName
                            color: Style.text
                            font.pixelSize: Style.textXl
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "profileEmail"
                            width: parent.width
                            text: profile.email
                            color: Style.textMuted
                            font.pixelSize: Style.textSm
                            elide: Text.ElideRight
                        }
                        Flow {
                            width: parent.width
                            spacing: 8
                            Badge { objectName: "roleBadge"; visible: text !== ""; text: profile.roleLabel; tone: "stone" }
                            Badge {
                                objectName: "verifiedBadge"
                                visible: profile.loaded
                                text: profile.emailVerified ? "Correo verificado" : "Correo no verificado"
                                tone: profile.emailVerified ? "emerald" : "amber"
                            }
                        }
                        Text {
                            objectName: "memberSince"
                            visible: text !== ""
                            width: parent.width
                            text: profile.memberSince
                            color: Style.textMuted
                            font.pixelSize: Style.textSm
                        }
                    }
                }
            }
        }

        Card {
            objectName: "personalCard"
            visible: !profile.isLoading
            width: parent.width
            CardHeader { Heading { level: 3; text: "Informacion personal" } }
            CardBody {
                Alert {
                    objectName: "personalMessage"
                    visible: page.editor.message !== ""
                    width: parent.width
                    variant: page.editor.messageIsError ? Alert.Error : Alert.Success
                    text: page.editor.message
                }
                Grid {
                    width: parent.width
                    columns: page.wide ? 2 : 1
                    columnSpacing: 16
                    rowSpacing: 16
                    readonly property real cellWidth: page.wide ? (width - columnSpacing) / 2 : width
                    Input {
                        objectName: "firstNameField"
                        width: parent.cellWidth
                        label: "Nombre"
                        text: page.editor.firstName
                        onEdited: page.editor.firstName = text
                        onAccepted: page.editor.submit()
                    }
                    Input {
                        objectName: "lastNameField"
                        width: parent.cellWidth
                        label: "Apellido"
                        text: page.editor.lastName
                        onEdited: page.editor.lastName = text
                        onAccepted: page.editor.submit()
                    }
                }
                Input {
                    objectName: "phoneField"
                    width: parent.width
                    label: "Telefono"
                    placeholderText: "Opcional"
                    text: page.editor.phone
                    onEdited: page.editor.phone = text
                    onAccepted: page.editor.submit()
                }
                Column {
                    width: parent.width
                    spacing: 4
                    TextArea {
                        id: bio
                        objectName: "bioField"
                        width: parent.width
                        label: "Biografia"
                        placeholderText: "Cuentanos sobre ti..."
                        rows: 3
                        text: page.editor.bio
                        onEdited: typed => {
                            const cursor = page.editor.editBio(typed)
                            // Cut at the limit: the kept text goes back with the cursor after what
                            // was kept, once the edit in progress is over, and the field follows the
                            // editor again.
                            if (typed !== page.editor.bio)
                                Qt.callLater(() => {
                                    bio.area.text = page.editor.bio
                                    bio.area.cursorPosition = cursor >= 0 ? Math.min(cursor, bio.area.length) : bio.area.length
                                    bio.text = Qt.binding(() => page.editor.bio)
                                })
                        }
                    }
                    Text {
                        objectName: "bioCounter"
                        width: parent.width
                        horizontalAlignment: Text.AlignRight
                        text: page.editor.bioLength + "/" + page.editor.bioLimit
                        color: Style.textMuted
                        font.pixelSize: Style.textXs
                        Accessible.name: page.editor.bioLength + " de " + page.editor.bioLimit + " caracteres"
                    }
                }
                Button {
                    objectName: "saveProfileButton"
                    text: "Guardar cambios"
                    loading: page.editor.isSaving
                    onClicked: page.editor.submit()
                }
            }
        }

        Card {
            objectName: "appearanceCard"
            visible: !profile.isLoading
            width: parent.width
            CardHeader { Heading { level: 3; text: "Aspecto" } }
            CardBody {
                ChoiceGroup {
                    objectName: "themeChoices"
                    width: parent.width
                    label: "Tema"
                    tileWidth: page.wide ? 200 : 160
                    current: AppearanceContext.theme
                    choices: [
                        { value: "light", label: "Claro", description: "Fondo claro con texto oscuro", sampleTheme: "light" },
                        { value: "dark", label: "Oscuro", description: "Fondo oscuro con texto claro", sampleTheme: "dark" }
                    ]
                    onChosen: value => AppearanceContext.setTheme(value)
                }
                ChoiceGroup {
                    objectName: "fontSizeChoices"
                    width: parent.width
                    label: "Tamano de fuente"
                    tileWidth: 128
                    current: AppearanceContext.fontSize
                    choices: [
                        { value: "small", label: "Pequeno", sampleSize: 14 },
                        { value: "normal", label: "Normal", sampleSize: 16 },
                        { value: "large", label: "Grande", sampleSize: 18 }
                    ]
                    onChosen: value => AppearanceContext.setFontSize(value)
                }
            }
        }

        Card {
            objectName: "passwordCard"
            visible: !profile.isLoading
            width: parent.width
            CardHeader { Heading { level: 3; text: "Cambiar contrasena" } }
            CardBody {
                Alert {
                    objectName: "passwordMessage"
                    visible: page.password.message !== ""
                    width: parent.width
                    variant: page.password.messageIsError ? Alert.Error : Alert.Success
                    text: page.password.message
                }
                Input {
                    objectName: "currentPasswordField"
                    width: parent.width
                    label: "Contrasena actual"
                    password: true
                    text: page.password.currentPassword
                    onEdited: page.password.currentPassword = text
                    onAccepted: page.password.submit()
                }
                Input {
                    objectName: "newPasswordField"
                    width: parent.width
                    label: "Nueva contrasena"
                    placeholderText: "Minimo 8 caracteres"
                    password: true
                    text: page.password.newPassword
                    onEdited: page.password.newPassword = text
                    onAccepted: page.password.submit()
                }
                Input {
                    objectName: "confirmPasswordField"
                    width: parent.width
                    label: "Confirmar nueva contrasena"
                    password: true
                    text: page.password.confirmPassword
                    onEdited: page.password.confirmPassword = text
                    onAccepted: page.password.submit()
                }
                Button {
                    objectName: "changePasswordButton"
                    text: "Cambiar contrasena"
                    loading: page.password.isSaving
                    onClicked: page.password.submit()
                }
            }
        }
    }
}
