import QtQuick
import QtQuick.Controls.Basic as C
import Marevo.Controls
import Marevo.Worship

// Every slide in order, grouped by the item it comes from; a click projects it.
ListView {
    id: list
    required property ProjectionContext context
    objectName: "projectionItemList"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    currentIndex: context.currentSlideIndex
    highlightFollowsCurrentItem: false
    Accessible.role: Accessible.List
    Accessible.name: "Slides"
    C.ScrollBar.vertical: C.ScrollBar { }
    // The current slide stays in view while the keys move it.
    onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)

    model: ProjectionSlideList { context: list.context }

    delegate: Column {
        id: row
        required property int index
        required property int number
        required property string type
        required property string title
        required property string subtitle
        required property string content
        required property bool groupStart
        required property bool current
        width: ListView.view.width

        Rectangle {
            visible: row.groupStart && row.index > 0
            width: parent.width
            height: 1
            color: Style.border
        }
        Rectangle {
            objectName: "slideRow" + row.index
            width: parent.width
            height: rowBody.implicitHeight + 16
            color: row.current ? Style.amberFill : (area.containsMouse ? Style.ghostFillHover : Style.transparent)
            border.width: row.current ? 1 : 0
            border.color: Style.accent
            radius: Style.radiusSm
            Accessible.role: Accessible.ListItem
            Accessible.name: row.number + ". " + (row.groupStart ? row.title + ". " : "") + row.content
            Accessible.selected: row.current

            Column {
                id: rowBody
                x: 12
                y: 8
                width: parent.width - 24 - numberText.width - 8
                spacing: 2
                Row {
                    visible: row.groupStart
                    spacing: 6
                    width: parent.width
                    Icon {
                        name: row.type === "song" ? "music_note" : row.type === "bible" ? "menu_book" : row.type === "blank" ? "crop_square" : "text_fields"
                        size: 16
                        color: Style.textMuted
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        width: parent.width - 22
                        text: row.title
                        elide: Text.ElideRight
                        color: Style.text
                        font.pixelSize: Style.textSm
                        font.weight: Font.Bold
                    }
                }
                Text {
                    visible: row.subtitle !== ""
                    width: parent.width
                    text: row.subtitle
                    elide: Text.ElideRight
                    color: Style.accent
                    font.pixelSize: Style.textXs
                    font.weight: Font.Medium
                }
                Text {
                    width: parent.width
                    text: row.content
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    color: Style.textMuted
                    font.pixelSize: Style.textXs
                }
            }
            Text {
                id: numberText
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: row.number
                color: row.current ? Style.text : Style.textSubtle
                font.pixelSize: Style.textXs
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: list.context.goToSlide(row.index)
            }
        }
    }
}
