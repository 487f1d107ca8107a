import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A labelled text field; `markedRequired` puts a red asterisk after the label. An error replaces
// the helper text, turns the border red and is announced; a left icon indents the text.
Column {
    id: root
    property string label
    property string error
    property string helperText
    property string iconName
    property alias text: field.text
    property alias placeholderText: field.placeholderText
    property alias echoMode: field.echoMode
    property alias field: field
    property bool password: false
    property bool disabled: false
    property bool markedRequired: false
    property int maximumLength: 32767
    signal edited()
    signal accepted()

    spacing: 6
    function forceActiveFocus() { field.forceActiveFocus() }

    Row {
        visible: root.label !== ""
        width: parent.width
        spacing: 2
        Text {
            id: labelText
            text: root.label
            font.pixelSize: Style.textSm
            font.weight: Font.Medium
            color: Style.text
        }
        Text {
            visible: root.markedRequired
            text: "*"
            font.pixelSize: Style.textSm
            font.weight: Font.Medium
            color: Style.fieldError
            Accessible.ignored: true
        }
    }

    T.TextField {
        id: field
        width: parent.width
        implicitHeight: 44
        enabled: !root.disabled
        echoMode: root.password ? TextInput.Password : TextInput.Normal
        maximumLength: root.maximumLength
        font.pixelSize: Style.textBase * 0.9375
        color: Style.text
        placeholderTextColor: Style.textSubtle
        selectionColor: Style.amber300
        selectedTextColor: Style.stone900
        leftPadding: root.iconName !== "" ? 40 : 14
        rightPadding: 14
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        opacity: enabled ? 1 : 0.6
        Accessible.name: root.label
        Accessible.description: root.error !== "" ? root.error : root.helperText
        onTextEdited: root.edited()
        onAccepted: root.accepted()

        background: Rectangle {
            radius: Style.radius
            color: Style.surface
            border.width: field.activeFocus ? 2 : 1
            border.color: root.error !== "" ? Style.fieldError
                          : (field.activeFocus ? Style.focusRing : Style.borderStrong)
            Text {
                x: field.leftPadding
                width: parent.width - field.leftPadding - field.rightPadding
                anchors.verticalCenter: parent.verticalCenter
                text: field.placeholderText
                visible: field.length === 0 && field.preeditText === ""
                color: field.placeholderTextColor
                font: field.font
                elide: Text.ElideRight
            }
            Icon {
                visible: root.iconName !== ""
                name: root.iconName
                size: 20
                color: Style.textMuted
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Text {
        objectName: "inputMessage"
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
