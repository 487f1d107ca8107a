import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// Text that acts like a link: underlined under the pointer, reachable with the keyboard.
T.AbstractButton {
    id: link
    property real fontSize: Style.textSm
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.Link
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    contentItem: Text {
        id: label
        text: link.text
        color: Style.link
        font.pixelSize: link.fontSize
        font.weight: Font.DemiBold
        font.underline: link.hovered || link.visualFocus
    }
    background: null
}
