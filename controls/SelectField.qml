import QtQuick
import QtQuick.Controls.Basic as C
import Marevo.Controls

// A labelled choice among rows of {value, label}; `value` is the chosen row's value.
Column {
    id: root
    property string label
    property var options: []
    property string value
    signal activated(string value)
    spacing: 6

    Text {
        text: root.label
        font.pixelSize: Style.textSm
        font.weight: Font.Medium
        color: Style.text
    }
    C.ComboBox {
        id: box
        width: parent.width
        implicitHeight: 44
        model: root.options
        textRole: "label"
        valueRole: "value"
        currentIndex: Math.max(0, root.options.findIndex(o => o.value === root.value))
        font.pixelSize: Style.textSm
        Accessible.name: root.label
        onActivated: index => root.activated(root.options[index].value)
        background: Rectangle {
            radius: Style.radius
            color: Style.surface
            border.width: box.activeFocus ? 2 : 1
            border.color: box.activeFocus ? Style.focusRing : Style.borderStrong
        }
        contentItem: Text {
            leftPadding: 14
            rightPadding: 32
            verticalAlignment: Text.AlignVCenter
            text: box.displayText
            color: Style.text
            font: box.font
            elide: Text.ElideRight
        }
    }
}
