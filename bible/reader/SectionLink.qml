import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A link of the Bible frame's section bar; the current one is filled.
T.AbstractButton {
    id: control
    property bool current: false
    property string iconName
    implicitHeight: 36
    implicitWidth: row.implicitWidth + 24
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Link
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Icon {
                name: control.iconName
                size: 18
                color: control.current ? Style.primaryText : Style.textMuted
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: control.text
                font.pixelSize: Style.textSm
                font.weight: control.current ? Font.DemiBold : Font.Normal
                color: control.current ? Style.primaryText : Style.text
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        radius: Style.radiusPill
        color: control.current ? Style.primaryFill : (control.hovered ? Style.ghostFillHover : Style.transparent)
        border.width: control.visualFocus ? 2 : 0
        border.color: Style.focusRing
    }
}
