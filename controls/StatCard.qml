import QtQuick
import Marevo.Controls

// color: stone, amber, emerald, red (the icon tile's tint).
Card {
    id: stat
    property string label
    property string value
    property string iconName
    property string color: "stone"
    hoverable: true
    implicitWidth: 240
    implicitHeight: 104
    Item {
        width: stat.width
        height: stat.height
        Column {
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: tile.left
            spacing: 4
            Text { text: stat.label; color: Style.textMuted; font.pixelSize: Style.textSm; width: parent.width; elide: Text.ElideRight }
            Text { text: stat.value; color: Style.text; font.pixelSize: Style.text3xl; font.weight: Font.Bold }
        }
        Rectangle {
            id: tile
            visible: stat.iconName !== ""
            width: 48; height: 48; radius: Style.radius
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            color: stat.color === "amber" ? Style.amberFill : stat.color === "emerald" ? Style.emeraldFill
                   : stat.color === "red" ? Style.redFill : Style.surfaceMuted
            Icon {
                anchors.centerIn: parent
                name: stat.iconName
                size: 24
                color: stat.color === "amber" ? Style.amber600 : stat.color === "emerald" ? Style.emerald
                       : stat.color === "red" ? Style.red : Style.stone600
            }
        }
    }
}
