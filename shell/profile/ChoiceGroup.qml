import QtQuick
import Marevo.Controls

// A row of exclusive choices that takes one Tab stop: the focus enters on the chosen tile, the
// arrow keys move it, Space or Enter chooses.
FocusScope {
    id: group
    property string label
    // Each choice: {value, label, description, sampleSize, sampleTheme}.
    property var choices: []
    property string current
    property real tileWidth: 160
    signal chosen(string value)

    activeFocusOnTab: true
    implicitWidth: row.implicitWidth
    implicitHeight: heading.implicitHeight + 8 + row.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: label

    property int focusIndex: Math.max(0, choices.findIndex(c => c.value === current))
    onActiveFocusChanged: if (activeFocus) focusIndex = Math.max(0, choices.findIndex(c => c.value === current))

    function move(step) {
        focusIndex = (focusIndex + step + choices.length) % choices.length
    }
    Keys.onLeftPressed: move(-1)
    Keys.onUpPressed: move(-1)
    Keys.onRightPressed: move(1)
    Keys.onDownPressed: move(1)

    Text {
        id: heading
        text: group.label
        color: Style.text
        font.pixelSize: Style.textSm
        font.weight: Font.Medium
    }
    Flow {
        id: row
        y: heading.implicitHeight + 8
        width: group.width
        spacing: 12
        Repeater {
            model: group.choices
            ChoiceTile {
                required property var modelData
                required property int index
                objectName: "choice:" + modelData.value
                width: group.tileWidth
                focus: index === group.focusIndex
                label: modelData.label
                description: modelData.description || ""
                sampleSize: modelData.sampleSize || 16
                sampleTheme: modelData.sampleTheme || ""
                selected: modelData.value === group.current
                onChosen: { group.focusIndex = index; group.chosen(modelData.value) }
            }
        }
    }
}
