import QtQuick
import QtQuick.Controls.Basic as C
import Marevo.Controls
import Marevo.Shell
import Marevo.Worship

// Projecting a whole service: its slides on the left, the live picture and the controls in the
// middle, the style panel on the right. Keys move the slides unless an input has them.
Page {
    id: page
    objectName: "projectionControlPage"
    readonly property string orgId: page.router.params.orgId || ""
    readonly property string serviceListId: page.router.params.serviceListId || ""

    ProjectionControlController {
        id: screen
        objectName: "projectionControl"
        organizationId: page.orgId
        serviceListId: page.serviceListId
    }
    ProjectionKeyRouter {
        objectName: "projectionKeys"
        screen: screen
    }

    Rectangle {
        anchors.fill: parent
        color: Style.background
    }

    Text {
        objectName: "projectionLoading"
        visible: screen.loading
        anchors.centerIn: parent
        text: "Cargando proyeccion..."
        color: Style.textMuted
        font.pixelSize: Style.textBase
    }

    Item {
        anchors.fill: parent
        visible: !screen.loading

        // Header: back, the service's title, theme, style panel, output window.
        Rectangle {
            id: header
            width: parent.width
            height: 60
            color: Style.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Style.border }
            Row {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                LinkButton {
                    objectName: "backToService"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Volver"
                    onClicked: page.router.navigate("/organizations/" + page.orgId + "/worship/services/" + page.serviceListId)
                }
                Text { anchors.verticalCenter: parent.verticalCenter; text: "|"; color: Style.textSubtle; font.pixelSize: Style.textBase }
                Text {
                    objectName: "projectionTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, header.width - tools.width - 200)
                    elide: Text.ElideRight
                    text: screen.title !== "" ? screen.title : "Proyeccion"
                    color: Style.text
                    font.pixelSize: Style.textLg
                    font.weight: Font.DemiBold
                }
            }
            Row {
                id: tools
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                ThemeGridPicker {
                    objectName: "themeChooser"
                    anchors.verticalCenter: parent.verticalCenter
                    themes: screen.themes
                    selectedId: screen.selectedThemeId
                    onChosen: id => screen.chooseTheme(id)
                }
                IconButton {
                    objectName: "togglePanel"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "tune"
                    text: "Configuracion de estilo"
                    checkable: true
                    checked: screen.panelOpen
                    iconColor: screen.panelOpen ? Style.accent : Style.text
                    onClicked: screen.panelOpen = !screen.panelOpen
                }
                Button {
                    objectName: "openScreen"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "cast"
                    text: "Abrir pantalla"
                    onClicked: picker.open = true
                }
            }
        }

        Alert {
            id: problems
            objectName: "windowError"
            anchors.top: header.bottom
            anchors.topMargin: visible ? 12 : 0
            x: 16
            width: parent.width - 32
            visible: screen.windowError !== ""
            height: visible ? implicitHeight : 0
            variant: Alert.Error
            text: screen.windowError
        }

        // Body: the slides, the live picture, the style panel.
        Item {
            anchors.top: problems.bottom
            anchors.bottom: parent.bottom
            width: parent.width

            Rectangle {
                id: slidesPane
                width: 320
                height: parent.height
                color: Style.surface
                Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Style.border }
                ProjectionItemList {
                    anchors.fill: parent
                    anchors.margins: 8
                    anchors.rightMargin: 9
                    visible: screen.loadError === ""
                    context: screen.context
                }
                QueryError {
                    objectName: "serviceLoadError"
                    visible: screen.loadError !== ""
                    width: parent.width
                    message: screen.loadError
                    retry: () => screen.retry()
                }
            }

            Flickable {
                id: middle
                anchors.left: slidesPane.right
                anchors.right: panel.visible ? panel.left : parent.right
                height: parent.height
                contentHeight: centre.implicitHeight + 48
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                C.ScrollBar.vertical: C.ScrollBar { }
                Column {
                    id: centre
                    x: 24
                    y: 24
                    width: middle.width - 48
                    spacing: 20
                    ProjectionSlidePreview {
                        objectName: "slidePreview"
                        width: Math.min(parent.width, (middle.height - 160) * 16 / 9)
                        anchors.horizontalCenter: parent.horizontalCenter
                        context: screen.context
                        logoUrl: screen.logoUrl
                    }
                    ProjectionControls {
                        anchors.horizontalCenter: parent.horizontalCenter
                        context: screen.context
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "Flechas: navegar | Espacio: siguiente | Escape: pantalla en negro"
                        color: Style.textSubtle
                        font.pixelSize: Style.textXs
                    }
                }
            }

            Rectangle {
                id: panel
                visible: screen.panelOpen
                anchors.right: parent.right
                width: 320
                height: parent.height
                color: Style.surface
                Rectangle { width: 1; height: parent.height; color: Style.border }
                ProjectionSettingsPanel {
                    objectName: "stylePanel"
                    anchors.fill: parent
                    anchors.leftMargin: 1
                    config: screen.themeConfig
                    organizationId: page.orgId
                    onConfigEdited: config => screen.editTheme(config)
                }
            }
        }
    }

    ScreenPickerDialog {
        id: picker
        onProjected: screen.projected()
    }
}
