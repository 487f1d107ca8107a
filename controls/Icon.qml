import QtQuick
import Marevo.Controls

// A glyph of the Material Icons font, by ligature name ("check_circle", "close", ...).
Text {
    property string name
    property real size: 20
    text: name
    font.family: Style.iconFamily
    font.pixelSize: size
    color: Style.text
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
    Accessible.ignored: true
}
