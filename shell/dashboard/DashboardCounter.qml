import QtQuick
import Marevo.Controls

// A number and its label; a pulsing block stands in for the number while it loads.
Card {
    id: counter
    property string iconName
    property bool loading: false
    property int count: 0
    property string label
    implicitHeight: 88
    Accessible.role: Accessible.StaticText
    Accessible.name: loading ? label + ": cargando" : count + " " + label

    Item {
        width: counter.width
        height: counter.height
        Rectangle {
            id: tile
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 44; height: 44; radius: Style.radius
            color: Style.amberFill
            Icon { anchors.centerIn: parent; name: counter.iconName; size: 22; color: Style.accent }
        }
        Row {
            anchors.left: tile.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Text {
                id: number
                objectName: "count"
                visible: !counter.loading
                anchors.verticalCenter: parent.verticalCenter
                text: counter.count
                color: Style.text
                font.pixelSize: Style.text3xl
                font.weight: Font.Bold
            }
            Skeleton {
                objectName: "countPlaceholder"
                visible: counter.loading
                width: 40
                height: Style.text2xl
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: counter.label
                color: Style.textMuted
                font.pixelSize: Style.textBase
            }
        }
    }
}
