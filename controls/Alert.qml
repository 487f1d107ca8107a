import QtQuick
import Marevo.Controls

// variant: info, success, warning, error; an optional bold title above the text.
Rectangle {
    id: alert
    property string variant: "info"
    property string title
    property string text
    default property alias extra: extraColumn.data
    readonly property color bar: variant === "success" ? Style.successBar : variant === "warning" ? Style.warningBar
                                 : variant === "error" ? Style.errorBar : Style.infoBar
    readonly property color ink: variant === "success" ? Style.successText : variant === "warning" ? Style.warningText
                                 : variant === "error" ? Style.errorText : Style.text
    width: parent ? parent.width : 320
    implicitHeight: row.implicitHeight + 28
    radius: Style.radius
    color: variant === "success" ? Style.successFill : variant === "warning" ? Style.warningFill
           : variant === "error" ? Style.errorFill : Style.infoFill
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title !== "" ? title + ". " + text : text

    Rectangle {
        width: 4
        height: parent.height - 2 * parent.radius + 8
        anchors.verticalCenter: parent.verticalCenter
        x: 0
        radius: 2
        color: alert.bar
    }
    Row {
        id: row
        x: 18
        y: 14
        width: parent.width - 32
        spacing: 12
        Icon {
            name: alert.variant === "success" ? "check_circle" : alert.variant === "warning" ? "warning"
                  : alert.variant === "error" ? "cancel" : "info"
            color: alert.bar
            size: 22
        }
        Column {
            width: row.width - 34
            spacing: 4
            Text {
                visible: alert.title !== ""
                text: alert.title
                width: parent.width
                wrapMode: Text.Wrap
                font.family: Style.fontFamily
                font.pixelSize: Style.textSm
                font.weight: Font.Bold
                color: alert.ink
            }
            Text {
                objectName: "alertText"
                visible: alert.text !== ""
                text: alert.text
                width: parent.width
                wrapMode: Text.Wrap
                font.family: Style.fontFamily
                font.pixelSize: Style.textSm
                color: alert.ink
                lineHeight: 1.3
            }
            Column { id: extraColumn; width: parent.width; spacing: 8 }
        }
    }
}
