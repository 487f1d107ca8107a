import QtQuick
import Marevo.Controls

// A small pill with a word: a status or a mark. tone: stone, amber, emerald, red.
Rectangle {
    id: badge
    property string text
    property string tone: "stone"
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: Style.radiusPill
    color: tone === "amber" ? Style.amberFill : tone === "emerald" ? Style.successFill
           : tone === "red" ? Style.redFill : Style.surfaceMuted
    border.width: 1
    border.color: tone === "amber" ? (Style.dark ? Style.amber800 : Style.amber300)
                  : tone === "emerald" ? (Style.dark ? "#166534" : "#86efac")
                  : tone === "red" ? (Style.dark ? "#991b1b" : "#fca5a5") : Style.border
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        color: badge.tone === "amber" ? Style.warningText : badge.tone === "emerald" ? Style.successText
               : badge.tone === "red" ? Style.errorText : Style.textMuted
        font.pixelSize: Style.textXs
        font.weight: Font.DemiBold
    }
}
