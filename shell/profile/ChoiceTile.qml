import QtQuick
import Marevo.Controls

// One choice of a tile group: a sample, a label and, for themes, a description. The chosen tile
// is drawn in the accent colour; the group moves the focus between tiles.
Rectangle {
    id: tile
    property string label
    property string description
    property bool selected: false
    // The sample "Aa": its fixed size, and whether it is drawn light or dark regardless of the theme.
    property int sampleSize: 16
    property string sampleTheme: ""
    signal chosen()

    implicitWidth: 160
    implicitHeight: content.implicitHeight + 24
    radius: Style.radius
    color: selected ? Style.amberFill : Style.surface
    border.width: selected || activeFocus ? 2 : 1
    border.color: selected ? Style.accent : (activeFocus ? Style.focusRing : Style.border)

    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    Accessible.description: description
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: tile.chosen()
    Keys.onSpacePressed: tile.chosen()
    Keys.onReturnPressed: tile.chosen()
    Keys.onEnterPressed: tile.chosen()

    TapHandler { onTapped: { tile.forceActiveFocus(); tile.chosen() } }
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    Column {
        id: content
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8

        Rectangle {
            width: 48
            height: 40
            radius: Style.radiusSm
            visible: tile.sampleTheme !== ""
            color: tile.sampleTheme === "dark" ? Style.stone900 : Style.stone50
            border.width: 1
            border.color: tile.sampleTheme === "dark" ? Style.stone700 : Style.stone200
            Text {
                anchors.centerIn: parent
                text: "Aa"
                color: tile.sampleTheme === "dark" ? Style.stone100 : Style.stone900
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
        }
        Text {
            visible: tile.sampleTheme === ""
            height: 28
            verticalAlignment: Text.AlignBottom
            text: "Aa"
            color: Style.text
            font.pixelSize: tile.sampleSize
            font.weight: Font.DemiBold
        }
        Text {
            width: parent.width
            text: tile.label
            color: Style.text
            font.pixelSize: Style.textSm
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Text {
            visible: tile.description !== ""
            width: parent.width
            text: tile.description
            color: Style.textMuted
            font.pixelSize: Style.textXs
            wrapMode: Text.Wrap
        }
    }
}
