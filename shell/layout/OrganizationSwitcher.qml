import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Shell

// The current organization, and the list to choose another.
Item {
    id: switcher
    property bool collapsed: false
    readonly property string name: OrganizationContext.currentOrg.name || ""
    height: collapsed ? 40 : 44

    T.AbstractButton {
        id: button
        objectName: "orgSwitcher"
        anchors.fill: parent
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        text: switcher.name !== "" ? switcher.name : "Seleccionar organización"
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: text
        onClicked: list.opened ? list.close() : list.open()
        Keys.onReturnPressed: clicked()
        background: Rectangle {
            radius: Style.radius
            color: button.hovered ? Style.surfaceMuted : Style.background
            border.color: button.visualFocus ? Style.focusRing : Style.border
            border.width: button.visualFocus ? 2 : 1
        }
        contentItem: Item {
            Text {
                visible: switcher.collapsed
                anchors.centerIn: parent
                text: switcher.name !== "" ? switcher.name.charAt(0).toUpperCase() : "?"
                font.pixelSize: Style.textLg
                font.weight: Font.Bold
                color: Style.text
            }
            Text {
                visible: !switcher.collapsed
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.right: chevron.left
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                elide: Text.ElideRight
                font.pixelSize: Style.textSm
                font.weight: Font.DemiBold
                color: Style.text
            }
            Icon {
                id: chevron
                visible: !switcher.collapsed
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                name: "unfold_more"
                size: 18
                color: Style.textMuted
            }
        }
    }

    NavFlyout {
        id: list
        objectName: "orgList"
        title: switcher.collapsed ? "Organización" : ""
        x: switcher.collapsed ? switcher.width + 8 : 0
        y: switcher.collapsed ? 0 : switcher.height + 4
        implicitWidth: switcher.collapsed ? 240 : switcher.width
        OrganizationListModel { id: organizations }
        Repeater {
            model: organizations
            delegate: NavItem {
                required property int index
                required property string organizationId
                required property string name
                required property bool current
                objectName: "org:" + organizationId
                width: list.implicitWidth - 16
                text: name
                iconName: "domain"
                active: current
                onClicked: {
                    organizations.select(index)
                    list.close()
                }
            }
        }
    }
}
