import QtQuick
import QtQuick.Templates as T
import Marevo.Controls
import Marevo.Shell
import Marevo.Devotionals

// The plan catalogue: the user's active and completed plans, then every plan.
Page {
    id: page
    objectName: "devotionalPlansPage"
    implicitHeight: content.implicitHeight

    DevotionalPlansController {
        id: plans
        objectName: "plansController"
    }

    component SectionTitle: Heading {
        level: 2
        width: parent.width
    }

    Column {
        id: content
        width: parent.width
        spacing: 28

        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, toDevotionals.implicitHeight)
            Heading {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                text: "Planes devocionales"
            }
            LinkButton {
                id: toDevotionals
                objectName: "toDevotionals"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Ver devocionales"
                onClicked: page.router.navigate("/devotionals")
            }
        }

        Column {
            objectName: "activeSection"
            visible: plans.showActive
            width: parent.width
            spacing: 14
            SectionTitle { text: "Mis planes activos" }
            Spinner {
                objectName: "myPlansLoading"
                visible: plans.myPlansLoading
                size: 28
                color: Style.accent
            }
            Grid {
                id: activeGrid
                width: parent.width
                readonly property int cardColumns: width >= 900 ? 3 : (width >= 560 ? 2 : 1)
                columns: cardColumns
                columnSpacing: 16
                rowSpacing: 16
                Repeater {
                    model: plans.activePlans
                    T.AbstractButton {
                        id: activeCard
                        required property string title
                        required property string link
                        required property string progressLine
                        required property int percent
                        objectName: "activePlan:" + title
                        width: (activeGrid.width - (activeGrid.cardColumns - 1) * activeGrid.columnSpacing) / activeGrid.cardColumns
                        implicitHeight: activeBody.implicitHeight
                        focusPolicy: Qt.StrongFocus
                        hoverEnabled: true
                        Accessible.role: Accessible.Link
                        Accessible.name: title + ", " + progressLine
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onClicked: page.router.navigate(link)
                        background: Rectangle {
                            radius: Style.radiusLg
                            color: Style.surface
                            border.width: activeCard.visualFocus ? 2 : 1
                            border.color: activeCard.visualFocus ? Style.focusRing
                                        : (activeCard.hovered ? Style.borderStrong : Style.border)
                        }
                        contentItem: Column {
                            id: activeBody
                            padding: 18
                            spacing: 10
                            Text {
                                width: activeCard.width - 36
                                text: activeCard.title
                                color: Style.text
                                font.pixelSize: Style.textBase
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            Item {
                                width: activeCard.width - 36
                                height: progressText.implicitHeight
                                Text {
                                    id: progressText
                                    objectName: "progressLine"
                                    text: activeCard.progressLine
                                    color: Style.textMuted
                                    font.pixelSize: Style.textSm
                                }
                                Text {
                                    objectName: "progressPercent"
                                    anchors.right: parent.right
                                    text: activeCard.percent + "%"
                                    color: Style.text
                                    font.pixelSize: Style.textSm
                                    font.weight: Font.DemiBold
                                }
                            }
                            PlanProgressBar {
                                width: activeCard.width - 36
                                percent: activeCard.percent
                            }
                        }
                    }
                }
            }
        }

        Column {
            objectName: "completedSection"
            visible: plans.showCompleted
            width: parent.width
            spacing: 14
            SectionTitle { text: "Planes completados" }
            Grid {
                id: completedGrid
                width: parent.width
                readonly property int cardColumns: width >= 900 ? 3 : (width >= 560 ? 2 : 1)
                columns: cardColumns
                columnSpacing: 16
                rowSpacing: 16
                Repeater {
                    model: plans.completedPlans
                    Rectangle {
                        id: doneCard
                        required property string title
                        required property string completedLine
                        objectName: "completedPlan:" + title
                        width: (completedGrid.width - (completedGrid.cardColumns - 1) * completedGrid.columnSpacing) / completedGrid.cardColumns
                        height: doneRow.implicitHeight + 32
                        radius: Style.radiusLg
                        color: Style.successFill
                        border.width: 1
                        border.color: Style.dark ? "#166534" : "#bbf7d0"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: title + ", " + completedLine
                        Row {
                            id: doneRow
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 32
                            spacing: 12
                            Icon {
                                name: "check_circle"
                                size: 28
                                color: Style.successBar
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Column {
                                width: parent.width - 40
                                spacing: 2
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    width: parent.width
                                    text: doneCard.title
                                    color: Style.text
                                    font.pixelSize: Style.textBase
                                    font.weight: Font.DemiBold
                                    wrapMode: Text.Wrap
                                }
                                Text {
                                    objectName: "completedLine"
                                    width: parent.width
                                    text: doneCard.completedLine
                                    color: Style.successText
                                    font.pixelSize: Style.textSm
                                }
                            }
                        }
                    }
                }
            }
        }

        Column {
            objectName: "allSection"
            width: parent.width
            spacing: 14
            SectionTitle { text: "Todos los planes" }
            QueryError {
                objectName: "plansError"
                visible: plans.plansFailed
                message: "No se pudieron cargar los planes."
                retry: () => plans.retryPlans()
            }
            Spinner {
                objectName: "plansLoading"
                visible: plans.plansLoading
                size: 28
                color: Style.accent
            }
            Text {
                objectName: "plansEmpty"
                visible: plans.plansEmpty
                width: parent.width
                topPadding: 24
                bottomPadding: 24
                horizontalAlignment: Text.AlignHCenter
                text: "Aún no hay planes disponibles"
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
            Grid {
                id: planGrid
                objectName: "planGrid"
                width: parent.width
                readonly property int cardColumns: width >= 900 ? 3 : (width >= 560 ? 2 : 1)
                columns: cardColumns
                columnSpacing: 20
                rowSpacing: 20
                Repeater {
                    model: plans.plans
                    PlanCard {
                        width: (planGrid.width - (planGrid.cardColumns - 1) * planGrid.columnSpacing) / planGrid.cardColumns
                        onClicked: page.router.navigate(link)
                    }
                }
            }
        }
    }
}
