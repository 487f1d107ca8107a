import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A labelled text area of `rows` lines that scrolls past them; Tab leaves it. Like Input, an
// error replaces the helper text, turns the border red and is announced.
Column {
    id: root
    property string label
    property string placeholderText
    property string error
    property string helperText
    property int rows: 3
    property bool disabled: false
    property alias text: area.text
    property alias area: area
    signal edited(string text)
    spacing: 6
    function forceActiveFocus() { area.forceActiveFocus() }

    Text {
        visible: root.label !== ""
        text: root.label
        color: Style.text
        font.pixelSize: Style.textSm
        font.weight: Font.Medium
        width: parent.width
    }
    Rectangle {
        width: parent.width
        height: metrics.height * root.rows + 24
        radius: Style.radius
        color: Style.surface
        opacity: root.disabled ? 0.6 : 1
        border.width: area.activeFocus ? 2 : 1
        border.color: root.error !== "" ? Style.fieldError
                      : (area.activeFocus ? Style.focusRing : Style.borderStrong)
        FontMetrics { id: metrics; font: area.font }
        Flickable {
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            T.TextArea.flickable: T.TextArea {
                id: area
                padding: 12
                enabled: !root.disabled
                wrapMode: TextEdit.Wrap
                color: Style.text
                selectionColor: Style.amber300
                selectedTextColor: Style.stone900
                selectByMouse: true
                font.pixelSize: Style.textSm
                Accessible.name: root.label
                Accessible.description: root.error !== "" ? root.error : root.helperText
                onTextChanged: if (activeFocus) root.edited(text)
                Keys.onTabPressed: event => { nextItemInFocusChain(true).forceActiveFocus(); event.accepted = true }
                Keys.onBacktabPressed: event => { nextItemInFocusChain(false).forceActiveFocus(); event.accepted = true }
                Text {
                    x: area.leftPadding
                    y: area.topPadding
                    width: area.width - area.leftPadding - area.rightPadding
                    visible: area.text === "" && area.preeditText === ""
                    text: root.placeholderText
                    color: Style.textSubtle
                    font: area.font
                    elide: Text.ElideRight
                }
            }
        }
    }
    Text {
        objectName: "textAreaMessage"
        visible: text !== ""
        text: root.error !== "" ? root.error : root.helperText
        color: root.error !== "" ? Style.fieldError : Style.textMuted
        font.pixelSize: Style.textSm
        width: parent.width
        wrapMode: Text.Wrap
        Accessible.role: root.error !== "" ? Accessible.AlertMessage : Accessible.StaticText
        Accessible.name: text
    }
}
