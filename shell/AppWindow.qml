import QtQuick
import QtQuick.Window
import Marevo.Controls
import Marevo.Client
import Marevo.Shell
import Marevo.Host

// Every window of the application: its label and start path decide what it draws. The window
// applies each route's guards before its page: a bad query shows a routing error, the sign-in
// guard waits for the session and sends signed-out users to "/login", and a module gate shows
// nothing until the organization is known and goes to "/dashboard" when the module is off.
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
    FeatureGate {
        id: gate
        feature: router.feature
        onDenied: router.replace("/dashboard")
    }

    readonly property bool started: router.href !== ""
    readonly property bool waitingForSession: router.requiresSignIn && AuthContext.isLoading
    readonly property bool signedOutHere: router.requiresSignIn && !AuthContext.isLoading && !AuthContext.isAuthenticated
    // The gate's answer counts only once it is about this route's module, whichever binding
    // runs first when the route changes.
    readonly property bool waitingForGate: router.feature !== "" && !(gate.feature === router.feature && gate.allowed)
    readonly property url shownPage: started && router.searchError === "" && !waitingForSession && !signedOutHere
                                     && !waitingForGate ? router.page : ""

    // Routes look at the stored session, so the first navigation waits until it has been read,
    // unless the screen needs no session (the output windows).
    function start() {
        if ((AuthContext.storeReady || !router.needsSession(window.startPath)) && !started)
            router.navigate(window.startPath)
    }
    Component.onCompleted: start()
    Connections {
        target: AuthContext
        function onStoreReadyChanged() { window.start() }
    }
    // Redirected after the change settles: replacing the route inside this handler would change
    // what `signedOutHere` reads while it is being notified (a binding loop). The page is not
    // shown meanwhile, as `shownPage` requires a signed-in user here.
    function leaveForLogin() {
        if (window.signedOutHere)
            router.replace("/login")
    }
    onSignedOutHereChanged: if (signedOutHere) Qt.callLater(window.leaveForLogin)
    onShownPageChanged: {
        if (shownPage.toString() === "")
            pageLoader.source = ""
        else
            pageLoader.setSource(shownPage, { router: router })
    }

    AppLayout {
        anchors.fill: parent
        router: router
        framed: router.inLayout && AuthContext.isAuthenticated
        page: pageLoader.item
        Loader {
            id: pageLoader
            objectName: "pageLoader"
            anchors.fill: parent
            focus: true
        }
    }
    LoadingSpinner { visible: !window.started || window.waitingForSession }

    // A newer version: asked once per run in the main window; declining asks again next start.
    Modal {
        objectName: "updateQuestion"
        open: window.label === "main" && (UpdateCheck.asking || UpdateCheck.state === "downloading")
        title: "Marevo"
        size: Modal.Small
        defaultButton: updateAccept
        onCloseRequested: UpdateCheck.decline()
        Text {
            width: parent.width
            visible: UpdateCheck.asking
            text: UpdateCheck.question
            wrapMode: Text.Wrap
            font.pixelSize: Style.textBase
            color: Style.text
        }
        Row {
            visible: UpdateCheck.state === "downloading"
            spacing: 12
            Spinner { size: 20; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Descargando e instalando la actualización..."
                font.pixelSize: Style.textBase
                color: Style.text
            }
        }
        footer: [
            Button {
                objectName: "updateCancel"
                visible: UpdateCheck.asking
                variant: Button.Secondary
                text: "Cancelar"
                onClicked: UpdateCheck.decline()
            },
            Button {
                id: updateAccept
                objectName: "updateAccept"
                visible: UpdateCheck.asking
                text: "Aceptar"
                onClicked: UpdateCheck.accept()
            }
        ]
    }

    Rectangle {
        objectName: "routeError"
        anchors.fill: parent
        visible: router.searchError !== ""
        color: Style.background
        Column {
            anchors.centerIn: parent
            width: Math.min(480, parent.width - 64)
            spacing: 16
            Alert {
                variant: Alert.Error
                title: "No se pudo abrir esta dirección"
                text: router.searchError
            }
            Button {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Volver al inicio"
                onClicked: router.navigate("/dashboard")
            }
        }
    }
}
