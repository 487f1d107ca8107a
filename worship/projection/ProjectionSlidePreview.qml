import QtQuick
import Marevo.Controls
import Marevo.Worship

// What the congregation sees now, drawn at this box's own size.
Item {
    id: root
    required property ProjectionContext context
    property string logoUrl: ""
    implicitHeight: width * 9 / 16

    // A soft shadow under the box.
    Rectangle {
        x: 2
        y: 4
        width: box.width
        height: box.height
        radius: Style.radius
        color: Style.shadow
        opacity: 0.35
    }
    Rectangle {
        id: box
        width: root.width
        height: width * 9 / 16
        radius: Style.radius
        color: ProjectionPalette.black
        border.width: 1
        border.color: Style.borderStrong
        clip: true
        // Drawn at the congregation display's size and scaled down, so the preview keeps the
        // output's proportions of text to screen.
        DisplayRenderer {
            objectName: "livePreview"
            x: 1
            y: 1
            width: 1920
            height: 1080
            scale: (box.width - 2) / 1920
            transformOrigin: Item.TopLeft
            slide: root.context.currentSlide === undefined ? null : root.context.currentSlide
            theme: root.context.theme === undefined ? null : root.context.theme
            blackScreen: root.context.isBlackScreen
            logoUrl: root.logoUrl
        }
    }
}
