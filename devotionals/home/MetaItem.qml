import QtQuick
import Marevo.Controls

// A small icon and its text: an author, a reading time, a reference.
Row {
    id: item
    property string icon
    property string text
    property bool emphasis: false
    spacing: 5
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Icon {
        name: item.icon
        size: 16
        color: item.emphasis ? Style.accent : Style.textSubtle
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        objectName: "text"
        anchors.verticalCenter: parent.verticalCenter
        text: item.text
        color: item.emphasis ? Style.link : Style.textMuted
        font.pixelSize: Style.textSm
        font.weight: item.emphasis ? Font.DemiBold : Font.Normal
    }
}
