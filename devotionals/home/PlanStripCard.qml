import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Devotionals

// A reading plan of the home screen's strip; the whole card opens the plan.
T.AbstractButton {
    id: card
    required property int index
    required property string title
    required property string description
    required property string imageUrl
    required property string durationLabel
    required property string link
    readonly property int inset: 10
    objectName: "planCard:" + title
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitWidth: 264
    implicitHeight: cover.height + body.implicitHeight + inset
    Accessible.role: Accessible.Link
    Accessible.name: title
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // A card reached with Tab is brought into the strip's view.
    onActiveFocusChanged: if (activeFocus && ListView.view) ListView.view.positionViewAtIndex(index, ListView.Contain)

    background: Rectangle {
        radius: Style.radiusLg
        color: Style.surface
        border.width: card.visualFocus ? 2 : 1
        border.color: card.visualFocus ? Style.focusRing : (card.hovered ? Style.borderStrong : Style.border)
    }
    contentItem: Item {
        DevotionalCover {
            id: cover
            x: card.inset
            y: card.inset
            width: card.width - 2 * card.inset
            height: 120
            source: card.imageUrl
            symbol: "calendar_today"
            symbolSize: 36
        }
        Column {
            id: body
            anchors.top: cover.bottom
            x: 8
            width: card.width - 16
            padding: 10
            topPadding: 12
            bottomPadding: 14
            spacing: 6
            Text {
                objectName: "planTitle"
                width: parent.width - 20
                text: card.title
                color: Style.text
                font.pixelSize: Style.textBase
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                width: parent.width - 20
                text: card.description
                color: Style.textMuted
                font.pixelSize: Style.textSm
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            MetaItem {
                objectName: "planDuration"
                icon: "event"
                text: card.durationLabel
                emphasis: true
            }
        }
    }
}
