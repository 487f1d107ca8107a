import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A labelled text area of `rows` lines that scrolls past them; Tab leaves it. `edited` reports
// only the user's typing, not a text set from the form.
Column {
    id: root
    property string label
    property string placeholderText
    property int rows: 3
    property string text
    property bool disabled: false
    signal edited(string text)
    spacing: 6

    Text { text: root.label; color: Style.text; font.pixelSize: Style.textSm; font.weight: Font.Medium }
    Rectangle {
        width: parent.width
        height: metrics.height * root.rows + 24
        radius: Style.radius
        color: Style.surface
        opacity: root.disabled ? 0.6 : 1
        border.width: area.activeFocus ? 2 : 1
        border.color: area.activeFocus ? Style.focusRing : Style.borderStrong
        FontMetrics { id: metrics; font: area.font }
        Flickable {
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.TextArea.flickable: T.TextArea {
                id: area
                objectName: root.objectName !== "" ? root.objectName + "Area" : ""
                padding: 12
                text: root.text
                enabled: !root.disabled
                wrapMode: TextEdit.Wrap
                color: Style.text
                selectionColor: Style.amber300
                selectedTextColor: Style.stone900
                selectByMouse: true
                font.pixelSize: Style.textSm
                Accessible.name: root.label
                onTextChanged: if (text !== root.text) root.edited(text)
                Keys.onTabPressed: event => { nextItemInFocusChain(true).forceActiveFocus(); event.accepted = true }
                Text {
                    x: area.leftPadding
                    y: area.topPadding
                    visible: area.text === "" && area.preeditText === ""
                    text: root.placeholderText
                    color: Style.textSubtle
                    font: area.font
                }
            }
        }
    }
}
