import QtQuick
import Marevo.Controls

// A cover with rounded corners: the image once it has loaded, else a symbol on a warm ground.
// The corners are cut by a ring in the colour of what lies behind the cover.
Item {
    id: cover
    property string source
    property string symbol: "menu_book"
    property real symbolSize: 40
    property real radius: Style.radius
    property color behind: Style.surface
    readonly property bool loaded: image.status === Image.Ready
    clip: true

    Rectangle {
        anchors.fill: parent
        color: Style.dark ? Style.stone800 : Style.amber50
        Icon {
            anchors.centerIn: parent
            visible: !cover.loaded
            name: cover.symbol
            size: cover.symbolSize
            color: Style.dark ? Style.amber400 : Style.amber600
        }
    }
    Image {
        id: image
        anchors.fill: parent
        source: cover.source
        sourceSize.width: Math.ceil(cover.width * 2)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: cover.loaded
    }
    Rectangle {
        readonly property real ring: cover.radius + 2
        anchors.fill: parent
        anchors.margins: -ring
        radius: cover.radius + ring
        color: Style.transparent
        border.width: ring
        border.color: cover.behind
    }
}
