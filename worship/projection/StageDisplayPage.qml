import QtQuick
import QtQuick.Window
import Marevo.Worship
import Marevo.Shell

// The musicians' window: only the slide and the black screen, drawn by the stage renderer. A
// click (or Enter or Space) asks for full screen.
Page {
    id: page
    objectName: "stageDisplayPage"
    focus: true
    Rectangle {
        anchors.fill: parent
        color: ProjectionPalette.stageBackground
    }

    function goFullScreen() {
        const window = Window.window
        if (window && window.visibility !== Window.FullScreen)
            window.showFullScreen()
    }

    ProjectionOutput {
        id: output
        objectName: "projectionOutput"
        stage: true
        onCloseRequested: if (page.Window.window) page.Window.window.close()
    }

    StageRenderer {
        objectName: "stageRenderer"
        anchors.fill: parent
        slide: output.slide === undefined ? null : output.slide
        blackScreen: output.isBlackScreen
    }

    MouseArea {
        anchors.fill: parent
        onClicked: page.goFullScreen()
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            page.goFullScreen()
        }
    }
}
