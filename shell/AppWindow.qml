import QtQuick
import QtQuick.Window
import Marevo.Controls
import Marevo.Client
import Marevo.Shell

// Every window of the application: its label and start path decide what it draws.
Window {
    id: window
    required property string label
    required property string startPath

    width: 1280
    height: 800
    color: Style.background

    Router {
        id: router
        objectName: "router"
    }
    // Routes look at the stored session, so the first navigation waits until it has been read.
    function start() {
        if (AuthContext.storeReady && router.href === "")
            router.navigate(window.startPath)
    }
    Component.onCompleted: start()
    Connections {
        target: AuthContext
        function onStoreReadyChanged() { window.start() }
    }

    Loader {
        id: pageLoader
        objectName: "pageLoader"
        anchors.fill: parent
        focus: true
    }
    LoadingSpinner { visible: router.href === "" }

    Connections {
        target: router
        function onLocationChanged() {
            if (pageLoader.source !== router.page)
                pageLoader.setSource(router.page, { router: router })
        }
    }
}
