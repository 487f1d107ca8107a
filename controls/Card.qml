import QtQuick
import Marevo.Controls

// variant: Card.Default, Dark, Accent. Hoverable cards lift under the pointer. Children stack in a
// column (CardHeader, CardBody, CardFooter or anything else).
Item {
    id: card
    enum Variant { Default, Dark, Accent }
    property int variant: Card.Default
    property bool hoverable: false
    // A card that states a verdict draws its edge in that colour.
    property color borderColor: Style.border
    property int borderWidth: 1
    default property alias content: column.data
    readonly property color foreground: variant === Card.Default ? Style.text : Style.white
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    HoverHandler { id: hover; enabled: card.hoverable }
    transform: Translate { y: card.hoverable && hover.hovered ? -2 : 0; Behavior on y { NumberAnimation { duration: Style.animationFast } } }

    Rectangle {
        id: shadow
        anchors.fill: surface
        anchors.topMargin: 2
        radius: surface.radius
        color: Style.shadow
        opacity: card.variant === Card.Default ? (hover.hovered && card.hoverable ? 0.9 : 0.5) : 0
    }
    Rectangle {
        id: surface
        anchors.fill: parent
        radius: Style.radiusLg
        color: card.variant === Card.Dark ? Style.cardDark : Style.surface
        border.width: card.variant === Card.Default ? card.borderWidth : 0
        border.color: card.borderColor
        gradient: card.variant === Card.Accent ? accentGradient : null
        Gradient {
            id: accentGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Style.accentFrom }
            GradientStop { position: 1; color: Style.accentTo }
        }
    }
    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
    }
}
