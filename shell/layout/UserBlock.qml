import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Client

// Who is signed in, with "Mi perfil" and "Cerrar sesión"; an avatar with a flyout when collapsed.
Item {
    id: block
    property bool collapsed: false
    signal profile()
    readonly property var user: AuthContext.user
    height: collapsed ? 40 : details.implicitHeight

    Column {
        id: details
        visible: !block.collapsed
        width: parent.width
        spacing: 8
        Row {
            spacing: 10
            width: parent.width
            Avatar {
                size: Avatar.Small
                firstName: block.user.firstName || ""
                lastName: block.user.lastName || ""
                imageUrl: block.user.avatarUrl || ""
            }
            Column {
                width: parent.width - 42
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    text: (block.user.firstName || "") + " " + (block.user.lastName || "")
                    font.pixelSize: Style.textSm
                    font.weight: Font.DemiBold
                    color: Style.text
                }
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    text: block.user.email || ""
                    font.pixelSize: Style.textXs
                    color: Style.textMuted
                }
            }
        }
        Row {
            spacing: 12
            LinkButton { objectName: "profileLink"; text: "Mi perfil"; onClicked: block.profile() }
            LinkButton { objectName: "signOut"; text: "Cerrar sesión"; onClicked: AuthContext.signOutInBackground() }
        }
    }

    T.AbstractButton {
        id: avatarButton
        visible: block.collapsed
        anchors.horizontalCenter: parent.horizontalCenter
        width: 40
        height: 40
        hoverEnabled: true
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: "Opciones de usuario"
        onClicked: menu.open()
        onHoveredChanged: if (hovered) menu.open()
        contentItem: Avatar {
            size: Avatar.Small
            firstName: block.user.firstName || ""
            lastName: block.user.lastName || ""
            imageUrl: block.user.avatarUrl || ""
        }
        background: null
        NavFlyout {
            id: menu
            y: -implicitHeight + avatarButton.height
            Text {
                leftPadding: 10
                text: (block.user.firstName || "") + " " + (block.user.lastName || "")
                font.pixelSize: Style.textSm
                font.weight: Font.DemiBold
                color: Style.text
            }
            Text {
                leftPadding: 10
                bottomPadding: 6
                text: block.user.email || ""
                font.pixelSize: Style.textXs
                color: Style.textMuted
            }
            NavItem { width: 208; text: "Mi perfil"; iconName: "person"; onClicked: { menu.close(); block.profile() } }
            NavItem { width: 208; text: "Cerrar sesión"; iconName: "logout"; onClicked: { menu.close(); AuthContext.signOutInBackground() } }
        }
    }
}
