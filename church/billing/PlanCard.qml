import QtQuick
import Marevo.Controls

// One plan: name, price, its features, and at the bottom the current mark, the subscribe button
// (paid plans) or "Plan base" (the free plan when it is not current). Given more height than it needs
// (the row's tallest card), the space goes above the bottom line, so a row's buttons line up.
Card {
    id: card
    // The height the content needs; the page sizes a row's cards from it (not from implicitHeight,
    // which follows the height given).
    readonly property real naturalHeight: body.implicitHeight + actions.implicitHeight
    required property string value
    required property string name
    required property string price
    required property bool paid
    required property var features
    required property bool current
    property bool checkingOut: false
    signal subscribe(string value)
    objectName: "planCard:" + value
    borderColor: current ? Style.accent : Style.border
    borderWidth: current ? 2 : 1
    Accessible.role: Accessible.Grouping
    Accessible.name: name

    CardBody {
        id: body
        Text {
            text: card.name
            color: Style.text
            font.pixelSize: Style.textLg
            font.weight: Font.DemiBold
        }
        Text {
            text: card.price
            color: Style.headline
            font.pixelSize: Style.text2xl
            font.weight: Font.Bold
        }
        Column {
            width: parent.width
            spacing: 6
            Repeater {
                model: card.features
                delegate: Row {
                    required property string modelData
                    width: parent.width
                    spacing: 8
                    Rectangle {
                        width: 5
                        height: 5
                        radius: 2.5
                        color: Style.accent
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        width: parent.width - 13
                        wrapMode: Text.Wrap
                        text: modelData
                        color: Style.textMuted
                        font.pixelSize: Style.textSm
                    }
                }
            }
        }
    }

    Item {
        width: parent.width
        height: Math.max(0, card.height - card.naturalHeight)
    }
    Item {
        id: actions
        width: parent.width
        implicitHeight: actionColumn.implicitHeight + 24
        Column {
            id: actionColumn
            x: 24
            y: 8
            width: parent.width - 48
            Badge {
                objectName: "currentPlan"
                visible: card.current
                text: "Plan actual"
                tone: "amber"
            }
            Button {
                objectName: "subscribeButton"
                visible: !card.current && card.paid
                width: parent.width
                text: "Suscribirse"
                disabled: card.checkingOut
                onClicked: card.subscribe(card.value)
            }
            Text {
                objectName: "basePlan"
                visible: !card.current && !card.paid
                text: "Plan base"
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
        }
    }
}
