import QtQuick
import Marevo.Worship

// The congregation's screen for one slide. Sizes are pixels of this box; a preview draws a box
// k times larger and scales it by 1/k.
Item {
    id: root

    property var slide: null
    property var theme: null
    property bool blackScreen: false
    property string logoUrl: ""
    readonly property bool backgroundReady: background.ready

    clip: true

    DisplayStyle {
        id: style
        slide: root.slide
        theme: root.theme
        blackScreen: root.blackScreen
        logoUrl: root.logoUrl
    }

    Rectangle {
        anchors.fill: parent
        color: ProjectionPalette.black
    }

    // Hidden rather than destroyed while black, so the background is not drawn again after.
    Item {
        id: content
        anchors.fill: parent
        visible: style.showContent

        CssBackground {
            id: background
            objectName: "background"
            anchors.fill: parent
            css: style.backgroundCss
            fallbackColor: style.backgroundColor
        }

        // Kept playing while hidden, so that leaving the black screen does not restart it.
        Loader {
            anchors.fill: parent
            active: style.videoUrl !== ""
            sourceComponent: Component {
                BackgroundVideo {
                    source: style.videoUrl
                }
            }
        }

        Rectangle {
            objectName: "frame"
            visible: style.frameVisible
            anchors.fill: parent
            anchors.margins: style.frameInset
            color: "transparent"
            border.width: style.frameWidth
            border.color: style.frameColor
            radius: 4
        }

        Image {
            objectName: "logo"
            visible: style.logoVisible && status === Image.Ready
            source: style.logoVisible ? root.logoUrl : ""
            width: style.logoSize
            height: style.logoSize
            sourceSize: Qt.size(width, height)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            opacity: style.logoOpacity
            x: style.logoLeft ? style.logoOffset : parent.width - width - style.logoOffset
            y: style.logoTop ? style.logoOffset : parent.height - height - style.logoOffset
        }

        SlideText {
            objectName: "text"
            anchors.centerIn: parent
            width: implicitWidth
            height: implicitHeight
            boxSize: Qt.size(root.width, root.height)
            theme: style.effectiveTheme
            content: style.content
            subtitle: style.subtitle
        }
    }
}
