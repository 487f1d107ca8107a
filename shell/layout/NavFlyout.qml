import QtQuick
import QtQuick.Templates as T
import Marevo.Controls

// A panel beside the collapsed sidebar; a press outside it closes it.
T.Popup {
    id: flyout
    property string title
    default property alias items: column.data
    x: parent ? parent.width + 8 : 0
    y: 0
    padding: 8
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
    implicitWidth: 224
    implicitHeight: column.implicitHeight + 16
    background: Rectangle {
        radius: Style.radius
        color: Style.surface
        border.color: Style.border
    }
    contentItem: Column {
        id: column
        spacing: 2
        Text {
            visible: flyout.title !== ""
            text: flyout.title
            leftPadding: 10
            topPadding: 4
            bottomPadding: 6
            font.pixelSize: Style.textXs
            font.weight: Font.DemiBold
            color: Style.textMuted
        }
    }
}
