import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A lesson row: its type's icon and its title; opens the lesson.
T.AbstractButton {
    id: row
    property var lesson: ({})
    property bool compact: false
    objectName: "lesson:" + (lesson.title || "")
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: compact ? 32 : 44
    text: lesson.title || ""
    Accessible.role: Accessible.Link
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    background: Rectangle {
        radius: Style.radiusSm
        color: row.hovered || row.visualFocus ? Style.ghostFillHover : Style.transparent
        border.width: row.visualFocus ? 2 : 0
        border.color: Style.focusRing
    }
    contentItem: Item {
        Icon {
            id: icon
            x: row.compact ? 6 : 10
            anchors.verticalCenter: parent.verticalCenter
            name: row.lesson.icon || "description"
            size: row.compact ? 16 : 20
            color: Style.accent
        }
        Text {
            anchors.left: icon.right
            anchors.leftMargin: row.compact ? 8 : 12
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
            color: Style.text
            font.pixelSize: row.compact ? Style.textXs : Style.textSm
            elide: Text.ElideRight
        }
    }
}
