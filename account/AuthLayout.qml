import QtQuick
import Marevo.Controls
import Marevo.Shell

// The frame of the account screens: the product name over a card of at most 440 px.
Page {
    id: layout
    default property alias content: cardColumn.data
    Rectangle {
        anchors.fill: parent
        color: Style.background
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, frame.implicitHeight + 96)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: frame
            width: Math.min(440, scroller.width - 32)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(48, (scroller.height - implicitHeight) / 2)
            spacing: 28

            Column {
                width: parent.width
                spacing: 6
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Marevo"
                    font.pixelSize: Style.text4xl
                    font.weight: Font.Bold
                    color: Style.headline
                    Accessible.role: Accessible.Heading
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Seminario digital cristiano"
                    font.pixelSize: Style.textSm
                    color: Style.textMuted
                }
            }

            Rectangle {
                width: parent.width
                height: cardColumn.implicitHeight + 64
                radius: Style.radiusLg
                color: Style.surface
                border.color: Style.border
                Column {
                    id: cardColumn
                    x: 32
                    y: 32
                    width: parent.width - 64
                    spacing: 20
                }
            }
        }
    }
}
