import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A focusable area that opens a screen: rows and whole cards of the start screen. The content is
// drawn by the user of it; hover and keyboard focus tint the background.
T.AbstractButton {
    id: link
    property real radius: Style.radius
    default property alias content: holder.data
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 0
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    Accessible.role: Accessible.Link
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    background: Rectangle {
        radius: link.radius
        color: link.hovered || link.visualFocus ? Style.ghostFillHover : Style.transparent
        border.width: link.visualFocus ? 2 : 0
        border.color: Style.focusRing
    }
    contentItem: Item {
        id: holder
    }
}
