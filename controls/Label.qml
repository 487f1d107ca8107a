import QtQuick
import Marevo.Controls

// Body text of the screens.
Text {
    property bool muted: false
    font.pixelSize: Style.textBase
    color: muted ? Style.textMuted : Style.text
    wrapMode: Text.Wrap
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
