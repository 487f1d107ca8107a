import QtQuick
import Marevo.Controls

// A screen or section title. level 1 is the page title, 2 a section, 3 a card.
Text {
    property int level: 1
    font.pixelSize: level === 1 ? Style.text2xl : (level === 2 ? Style.textXl : Style.textLg)
    font.weight: level === 1 ? Font.Bold : Font.DemiBold
    color: level === 1 ? Style.headline : Style.text
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
