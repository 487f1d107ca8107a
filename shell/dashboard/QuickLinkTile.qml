import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A quick link: an icon over its label.
T.AbstractButton {
    id: tile
    property string iconName
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: 96
    Accessible.role: Accessible.Link
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    background: Rectangle {
        radius: Style.radiusLg
        color: tile.hovered ? Style.surfaceMuted : Style.surface
        border.width: tile.visualFocus ? 2 : 1
        border.color: tile.visualFocus ? Style.focusRing : Style.border
    }
    contentItem: Item {
      Column {
        anchors.centerIn: parent
        spacing: 8
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40; height: 40; radius: Style.radius
            color: Style.amberFill
            Icon { anchors.centerIn: parent; name: tile.iconName; size: 22; color: Style.accent }
        }
        Text {
            width: tile.width - 8
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: tile.text
            color: Style.text
            font.pixelSize: Style.textSm
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
      }
    }
}
