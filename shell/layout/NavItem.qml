import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic as C
import Marevo.Controls

// One row of the sidebar: icon, label and badge; only the icon (tooltip for the label) when
// collapsed. Active rows are emphasised and announced as the current page.
T.AbstractButton {
    id: item
    property string iconName
    property string badge
    property bool active: false
    property bool collapsed: false
    property bool nested: false
    property bool chevron: false
    property bool open: false
    width: parent ? parent.width : 200
    implicitHeight: 40
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Link
    Accessible.name: text
    Accessible.selected: active
    Accessible.description: active ? "Página actual" : ""
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    C.ToolTip.visible: collapsed && hovered && !chevron
    C.ToolTip.text: text
    C.ToolTip.delay: 300

    background: Rectangle {
        radius: Style.radius
        color: item.active ? (Style.dark ? Style.stone800 : Style.amber100)
                           : (item.hovered ? Style.surfaceMuted : Style.transparent)
        border.width: item.visualFocus ? 2 : 0
        border.color: Style.focusRing
    }
    contentItem: Item {
        Icon {
            id: glyph
            name: item.iconName
            size: 20
            color: item.active ? Style.accent : Style.textMuted
            x: item.collapsed ? (item.width - width) / 2 : (item.nested ? 28 : 10)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            visible: !item.collapsed
            anchors.left: glyph.right
            anchors.leftMargin: 12
            anchors.right: badgeBox.visible ? badgeBox.left : (chevronIcon.visible ? chevronIcon.left : parent.right)
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            elide: Text.ElideRight
            font.pixelSize: Style.textSm
            font.weight: item.active ? Font.DemiBold : Font.Normal
            color: item.active ? Style.text : Style.textMuted
        }
        Rectangle {
            id: badgeBox
            visible: item.badge !== ""
            height: 20
            width: Math.max(20, badgeText.implicitWidth + 12)
            radius: 10
            color: Style.accent
            anchors.right: parent.right
            anchors.rightMargin: item.collapsed ? 2 : 8
            y: item.collapsed ? 0 : (parent.height - height) / 2
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: item.badge
                font.pixelSize: Style.textXs
                font.weight: Font.Bold
                color: Style.dark ? Style.stone950 : Style.white
            }
        }
        Icon {
            id: chevronIcon
            visible: item.chevron && !item.collapsed
            name: item.open ? "expand_less" : "expand_more"
            size: 18
            color: Style.textMuted
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
