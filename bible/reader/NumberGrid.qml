import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A heading over buttons numbered 1 to `count`; the selected one is filled with the accent.
Column {
    id: grid
    property string title
    property int count: 0
    property int columns: 7
    property int selected: 0
    property string itemName: ""
    signal picked(int number)
    spacing: 10

    Text {
        text: grid.title
        width: parent.width
        elide: Text.ElideRight
        font.pixelSize: Style.textSm
        font.weight: Font.DemiBold
        color: Style.text
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Grid {
        id: cells
        columns: grid.columns
        spacing: 4
        // Wide columns would stretch the buttons into bars: they stop at a comfortable size.
        readonly property real cellWidth: Math.min(56, Math.floor((grid.width - spacing * (columns - 1)) / columns))
        Repeater {
            model: grid.count
            delegate: T.AbstractButton {
                id: button
                required property int index
                readonly property int number: index + 1
                readonly property bool isSelected: grid.selected === number
                objectName: grid.itemName + "-" + number
                width: cells.cellWidth
                height: Math.min(34, cells.cellWidth)
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                text: String(number)
                Accessible.role: Accessible.Button
                Accessible.name: grid.itemName === "chapter" ? "Capítulo " + number : "Versículo " + number
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: grid.picked(number)
                contentItem: Text {
                    text: button.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Style.textSm
                    font.weight: button.isSelected ? Font.Bold : Font.Normal
                    color: button.isSelected ? (Style.dark ? Style.stone900 : Style.white) : Style.text
                }
                background: Rectangle {
                    radius: 6
                    color: button.isSelected ? Style.accent
                                             : (button.hovered ? Style.ghostFillHover : Style.surfaceMuted)
                    border.width: button.visualFocus ? 2 : 1
                    border.color: button.visualFocus ? Style.focusRing : Style.border
                }
            }
        }
    }
}
