import QtQuick
import Marevo.Controls
import Marevo.Worship

// The musicians' screen: the slide's chords and words large and legible, with title, section
// and key on top. Sizes follow the window.
Item {
    id: root

    property var slide: null
    property bool blackScreen: false
    // min(4vh, 2.4vw)
    readonly property real lineSize: Math.min(height * 0.04, width * 0.024)

    clip: true

    Rectangle {
        anchors.fill: parent
        color: ProjectionPalette.black
    }

    Rectangle {
        objectName: "waiting"
        anchors.fill: parent
        visible: !root.blackScreen && !root.slide
        color: ProjectionPalette.stageBackground

        Text {
            id: waiting
            property real pulse: 1

            anchors.centerIn: parent
            text: "Esperando contenido..."
            color: ProjectionPalette.stageAccent
            font.pixelSize: Math.max(12, root.height * 0.03)
            opacity: 0.4 * pulse

            SequentialAnimation on pulse {
                running: waiting.visible
                loops: Animation.Infinite
                NumberAnimation { to: 0.5; duration: 1000; easing.type: Easing.InOutQuad }
                NumberAnimation { to: 1; duration: 1000; easing.type: Easing.InOutQuad }
            }
        }
    }

    Item {
        objectName: "sheet"
        anchors.fill: parent
        visible: !root.blackScreen && !!root.slide

        CssBackground {
            anchors.fill: parent
            css: ProjectionPalette.stageGradient
            fallbackColor: ProjectionPalette.stageBackground
        }

        Row {
            id: header
            x: 48
            y: 32
            width: parent.width - 96 - (key.visible ? key.width + 12 : 0)
            spacing: 12
            clip: true

            Text {
                id: titleText
                objectName: "title"
                text: root.slide ? root.slide.title || "" : ""
                textFormat: Text.PlainText
                color: ProjectionPalette.stageText
                font.weight: Font.DemiBold
                font.pixelSize: Math.max(14, root.height * 0.035)
            }

            Text {
                objectName: "subtitle"
                anchors.baseline: titleText.baseline
                text: root.slide ? root.slide.subtitle || "" : ""
                textFormat: Text.PlainText
                color: ProjectionPalette.stageAccent
                font.pixelSize: Math.max(12, root.height * 0.028)
            }
        }

        Rectangle {
            id: key
            objectName: "key"
            anchors.right: parent.right
            anchors.rightMargin: 48
            anchors.verticalCenter: header.verticalCenter
            visible: !!(root.slide && root.slide.musicalKey)
            width: keyText.implicitWidth + keyText.font.pixelSize * 1.4
            height: keyText.implicitHeight + keyText.font.pixelSize * 0.5
            radius: height / 2
            color: ProjectionPalette.stageAccent

            Text {
                id: keyText
                anchors.centerIn: parent
                text: root.slide ? root.slide.musicalKey || "" : ""
                textFormat: Text.PlainText
                color: ProjectionPalette.stageKeyText
                font.bold: true
                font.pixelSize: Math.max(12, root.height * 0.028)
            }
        }

        Item {
            id: body
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 64
            anchors.rightMargin: 64
            anchors.bottomMargin: 48
            clip: true

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width

                Repeater {
                    model: StageLineModel {
                        id: lines
                        objectName: "lines"
                        slide: root.slide
                    }

                    delegate: Text {
                        required property string line
                        required property bool chord
                        required property bool gap

                        width: parent.width
                        height: gap ? root.height * 0.016 : implicitHeight
                        text: line
                        textFormat: Text.PlainText
                        color: chord ? ProjectionPalette.stageAccent : ProjectionPalette.stageText
                        font.family: Style.monoFamily
                        font.pixelSize: Math.max(1, root.lineSize)
                        font.weight: chord ? Font.Bold : Font.Normal
                        lineHeightMode: Text.ProportionalHeight
                        lineHeight: chord ? 1.1 : 1.3
                    }
                }
            }
        }
    }
}
