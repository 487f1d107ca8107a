import QtQuick
import Marevo.Controls
import Marevo.Worship

// One slide as the display draws it, five times larger and scaled down, with its number; the
// chosen one is ringed.
Item {
    id: thumb
    required property var slide
    required property int number
    required property bool current
    property var theme: null
    property string logoUrl: ""
    signal activated()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: Style.radiusSm + 2
        color: Style.transparent
        border.width: thumb.current ? 3 : 0
        border.color: Style.accent
    }
    Item {
        anchors.fill: parent
        clip: true
        DisplayRenderer {
            width: thumb.width * 5
            height: thumb.height * 5
            scale: 0.2
            transformOrigin: Item.TopLeft
            slide: thumb.slide
            theme: thumb.theme
            logoUrl: thumb.logoUrl
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 3
        width: numberLabel.implicitWidth + 8
        height: 16
        radius: 4
        color: "#99000000"
        Text {
            id: numberLabel
            anchors.centerIn: parent
            text: thumb.number
            color: "white"
            font.pixelSize: 10
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: thumb.activated()
    }
}
