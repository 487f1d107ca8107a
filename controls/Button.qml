import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// variant: primary, secondary, ghost, danger; size: sm, md, lg. While loading it shows a spinner
// and ignores clicks even when not disabled.
T.Button {
    id: control
    property string variant: "primary"
    property string size: "md"
    property bool loading: false
    property bool disabled: false
    property string iconName
    readonly property bool blocked: loading || disabled

    // A loading button is disabled, whatever its owner says.
    enabled: !blocked
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font.family: Style.fontFamily
    font.weight: Font.DemiBold
    font.pixelSize: size === "sm" ? Style.textSm : (size === "lg" ? Style.textLg : Style.textBase * 0.9375)
    implicitHeight: size === "sm" ? 32 : (size === "lg" ? 48 : 40)
    implicitWidth: Math.max(implicitHeight, contentItem.implicitWidth + leftPadding + rightPadding)
    leftPadding: size === "sm" ? 14 : (size === "lg" ? 28 : 20)
    rightPadding: leftPadding
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: text

    readonly property color foreground: variant === "primary" ? Style.primaryText
                                       : (variant === "danger" ? Style.white : Style.text)

    Keys.onReturnPressed: if (!blocked) clicked()
    Keys.onEnterPressed: if (!blocked) clicked()

    contentItem: Item {
        implicitWidth: contentRow.implicitWidth
        implicitHeight: contentRow.implicitHeight
    Row {
        id: contentRow
        anchors.centerIn: parent
        spacing: 8
        Spinner {
            visible: control.loading
            size: 16
            color: control.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        Icon {
            visible: control.iconName !== "" && !control.loading
            name: control.iconName
            size: control.font.pixelSize * 1.25
            color: control.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: control.text
            font: control.font
            color: control.foreground
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
        }
    }
    }
    background: Rectangle {
        radius: height / 2
        color: {
            const hover = control.hovered && !control.blocked
            switch (control.variant) {
            case "secondary": return hover ? Style.secondaryFillHover : Style.secondaryFill
            case "ghost": return hover ? Style.ghostFillHover : Style.transparent
            case "danger": return hover ? Style.dangerHover : Style.danger
            default: return hover ? Style.primaryFillHover : Style.primaryFill
            }
        }
        border.width: control.variant === "secondary" ? 1 : 0
        border.color: Style.borderStrong
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: Style.transparent
            border.width: 2
            border.color: Style.focusRing
            visible: control.visualFocus
        }
    }
}
