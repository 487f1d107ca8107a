import QtQuick
import QtQuick.Window
import Marevo.Shell

// Every window of the application: its label and start path decide what it draws.
Window {
    id: window
    required property string label
    required property string startPath

    width: 1280
    height: 800
    minimumWidth: label === "main" ? 1024 : 0
    minimumHeight: label === "main" ? 600 : 0
    color: Style.background

    Router {
        id: router
        Component.onCompleted: navigate(window.startPath)
    }

    Loader {
        id: pageLoader
        objectName: "pageLoader"
        anchors.fill: parent
        focus: true
        onStatusChanged: if (status === Loader.Error) console.error("cannot load page", router.page)
    }

    Connections {
        target: router
        function onLocationChanged() {
            if (pageLoader.source !== router.page)
                pageLoader.setSource(router.page, { router: router })
            else if (pageLoader.item)
                pageLoader.item.router = router
        }
    }
}
