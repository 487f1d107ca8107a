import QtQuick
import Marevo.Controls

// variant: Alert.Info, Success, Warning, Error; an optional bold title above the text.
Rectangle {
    id: alert
    enum Variant { Info, Success, Warning, Error }
    property int variant: Alert.Info
    property string title
    property string text
    default property alias extra: extraColumn.data
    readonly property color bar: variant === Alert.Success ? Style.successBar : variant === Alert.Warning ? Style.warningBar
                                 : variant === Alert.Error ? Style.errorBar : Style.infoBar
    readonly property color ink: variant === Alert.Success ? Style.successText : variant === Alert.Warning ? Style.warningText
                                 : variant === Alert.Error ? Style.errorText : Style.text
    width: parent ? parent.width : 320
    implicitHeight: row.implicitHeight + 28
    radius: Style.radius
    color: variant === Alert.Success ? Style.successFill : variant === Alert.Warning ? Style.warningFill
           : variant === Alert.Error ? Style.errorFill : Style.infoFill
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
            name: alert.variant === Alert.Success ? "check_circle" : alert.variant === Alert.Warning ? "warning"
                  : alert.variant === Alert.Error ? "cancel" : "info"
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
                font.pixelSize: Style.textSm
                color: alert.ink
                lineHeight: 1.3
            }
            Column { id: extraColumn; width: parent.width; spacing: 8 }
        }
    }
}
