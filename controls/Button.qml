import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// variant: Button.Primary, Secondary, Ghost, Danger, Accent (amber); size: Button.Small, Medium, Large. While loading it shows a spinner
// and ignores clicks even when not disabled.
T.Button {
    id: control
    enum Variant { Primary, Secondary, Ghost, Danger, Accent }
    enum Size { Small, Medium, Large }
    property int variant: Button.Primary
    property int size: Button.Medium
    property bool loading: false
    property bool disabled: false
    property string iconName
    readonly property bool blocked: loading || disabled

    // A loading button is disabled, whatever its owner says.
    enabled: !blocked
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font.weight: Font.DemiBold
    font.pixelSize: size === Button.Small ? Style.textSm : (size === Button.Large ? Style.textLg : Style.textBase * 0.9375)
    implicitHeight: size === Button.Small ? 32 : (size === Button.Large ? 48 : 40)
    implicitWidth: Math.max(implicitHeight, contentItem.implicitWidth + leftPadding + rightPadding)
    leftPadding: size === Button.Small ? 14 : (size === Button.Large ? 28 : 20)
    rightPadding: leftPadding
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: text

    readonly property color foreground: variant === Button.Primary ? Style.primaryText
                                       : variant === Button.Danger ? Style.white
                                       : variant === Button.Accent ? (Style.dark ? Style.stone900 : Style.white) : Style.text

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
            case Button.Secondary: return hover ? Style.secondaryFillHover : Style.secondaryFill
            case Button.Ghost: return hover ? Style.ghostFillHover : Style.transparent
            case Button.Danger: return hover ? Style.dangerHover : Style.danger
            case Button.Accent: return hover ? (Style.dark ? Style.amber300 : Style.amber700) : Style.accent
            default: return hover ? Style.primaryFillHover : Style.primaryFill
            }
        }
        border.width: control.variant === Button.Secondary ? 1 : 0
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
