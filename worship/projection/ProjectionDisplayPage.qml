import QtQuick
import QtQuick.Window
import Marevo.Controls
import Marevo.Host
import Marevo.Worship
import Marevo.Shell

// The congregation's window: the slide drawn full size on black, no cursor. It only listens to
// the projection channel; a click, F5 or F11 (or Enter or Space) asks for full screen.
Page {
    id: page
    objectName: "projectionDisplayPage"
    focus: true
    Rectangle {
        anchors.fill: parent
        color: ProjectionPalette.black
    }

    function goFullScreen() {
        const window = Window.window
        if (window && window.visibility !== Window.FullScreen)
            window.showFullScreen()
    }

    ProjectionOutput {
        id: output
        objectName: "projectionOutput"
        onCloseRequested: if (page.Window.window) page.Window.window.close()
    }

    DisplayRenderer {
        objectName: "displayRenderer"
        anchors.fill: parent
        visible: output.slide !== undefined && output.slide !== null
        slide: output.slide === undefined ? null : output.slide
        theme: output.theme === undefined ? null : output.theme
        blackScreen: output.isBlackScreen
        logoUrl: output.logoUrl
    }

    Text {
        id: waiting
        objectName: "waiting"
        property real pulse: 1
        anchors.centerIn: parent
        visible: (output.slide === undefined || output.slide === null) && !output.isBlackScreen
        text: "Esperando contenido..."
        color: ProjectionPalette.white
        font.pixelSize: Math.max(14, page.height * 0.03)
        opacity: 0.3 * pulse
        SequentialAnimation on pulse {
            running: waiting.visible
            loops: Animation.Infinite
            NumberAnimation { from: 1; to: 0.4; duration: 1000; easing.type: Easing.InOutSine }
            NumberAnimation { from: 0.4; to: 1; duration: 1000; easing.type: Easing.InOutSine }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.BlankCursor
        onClicked: page.goFullScreen()
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F5 || event.key === Qt.Key_F11 || event.key === Qt.Key_Return
                || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            page.goFullScreen()
        }
    }
}
