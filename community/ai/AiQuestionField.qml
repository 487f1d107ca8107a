import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// The question box: Enter sends, Shift+Enter starts a new line. `submit(text)` returns whether the
// text went; only then is the box cleared.
Rectangle {
    id: box
    property var submit: function(text) { return false }
    property bool disabled: false
    property string accessibleName: "Escribe tu pregunta..."
    readonly property string text: area.text
    readonly property bool blank: area.text.trim() === ""
    function send() { if (box.submit(area.text)) area.text = "" }
    function takeFocus() { area.forceActiveFocus() }

    implicitHeight: Math.min(Math.max(area.implicitHeight, 44), 140)
    radius: Style.radius
    color: Style.surface
    border.width: area.activeFocus ? 2 : 1
    border.color: area.activeFocus ? Style.focusRing : Style.borderStrong
    opacity: box.disabled ? 0.6 : 1

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.TextArea.flickable: T.TextArea {
            id: area
            objectName: "aiQuestion"
            padding: 12
            enabled: !box.disabled
            wrapMode: TextEdit.Wrap
            placeholderText: "Escribe tu pregunta..."
            color: Style.text
            selectionColor: Style.amber300
            selectedTextColor: Style.stone900
            selectByMouse: true
            font.pixelSize: Style.textSm
            Accessible.name: box.accessibleName
            Keys.onReturnPressed: event => {
                if (event.modifiers & Qt.ShiftModifier) {
                    event.accepted = false
                } else {
                    event.accepted = true
                    box.send()
                }
            }
            Keys.onEnterPressed: event => { event.accepted = true; box.send() }
            Text {
                x: area.leftPadding
                y: area.topPadding
                visible: area.text === "" && area.preeditText === ""
                text: area.placeholderText
                color: Style.textSubtle
                font: area.font
            }
        }
    }
}
