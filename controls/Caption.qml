import QtQuick
import Marevo.Controls

// Small secondary text: dates, counts, hints.
Text {
    font.pixelSize: Style.textXs
    color: Style.textMuted
    wrapMode: Text.Wrap
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
