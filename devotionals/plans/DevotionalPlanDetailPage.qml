import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Devotionals

// One plan: its header, the user's progress and its days, each done, next or still ahead.
Page {
    id: page
    objectName: "devotionalPlanDetailPage"
    implicitHeight: content.implicitHeight

    DevotionalPlanController {
        id: plan
        objectName: "planController"
        slug: page.router.params.slug || ""
    }

    Column {
        id: content
        width: Math.min(parent.width, 860)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 20

        LinkButton {
            objectName: "backToPlans"
            visible: !plan.notFound
            text: "Volver a planes"
            onClicked: page.router.navigate("/devotionals/plans")
        }

        Spinner {
            objectName: "planLoading"
            visible: plan.loading
            anchors.horizontalCenter: parent.horizontalCenter
            size: 32
            color: Style.accent
        }

        QueryError {
            objectName: "planError"
            visible: plan.failed
            message: "No se pudo cargar el plan."
        }

        Column {
            objectName: "planNotFound"
            visible: plan.notFound
            width: parent.width
            topPadding: 48
            spacing: 12
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "event_busy"
                size: 40
                color: Style.textSubtle
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Plan no encontrado"
                color: Style.text
                font.pixelSize: Style.textBase
                font.weight: Font.DemiBold
            }
            LinkButton {
                objectName: "allPlans"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Ver todos los planes"
                onClicked: page.router.navigate("/devotionals/plans")
            }
        }

        Rectangle {
            id: header
            objectName: "planHeader"
            visible: !plan.loading && !plan.failed && !plan.notFound
            width: parent.width
            height: headerColumn.implicitHeight
            radius: Style.radiusLg
            color: Style.surface
            border.width: 1
            border.color: Style.border
            clip: true

            Column {
                id: headerColumn
                width: parent.width

                Image {
                    id: cover
                    width: parent.width
                    height: status === Image.Ready ? Math.round(width * 9 / 32) : 0
                    visible: status === Image.Ready
                    source: plan.imageUrl
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }

                Column {
                    width: parent.width
                    padding: 24
                    spacing: 10

                    Row {
                        spacing: 8
                        Badge {
                            visible: plan.category !== ""
                            text: plan.category
                        }
                        Badge {
                            objectName: "completedBadge"
                            visible: plan.completed
                            text: "Completado"
                            tone: "emerald"
                        }
                    }
                    Heading {
                        objectName: "planTitle"
                        width: parent.width - 48
                        text: plan.title
                    }
                    Text {
                        visible: text !== ""
                        width: parent.width - 48
                        text: plan.description
                        color: Style.textMuted
                        font.pixelSize: Style.textBase
                        wrapMode: Text.Wrap
                        lineHeight: 1.3
                    }
                    Row {
                        spacing: 6
                        Icon { name: "schedule"; size: 16; color: Style.textMuted; anchors.verticalCenter: parent.verticalCenter }
                        Caption { text: plan.durationLabel; anchors.verticalCenter: parent.verticalCenter }
                    }
                    Item { width: 1; height: 4; visible: startButton.visible || progress.visible }
                    Button {
                        id: startButton
                        objectName: "startPlan"
                        visible: plan.canStart
                        iconName: "play_arrow"
                        text: "Comenzar plan"
                        loading: plan.starting
                        onClicked: plan.start()
                    }
                    Column {
                        id: progress
                        objectName: "planProgress"
                        visible: plan.showProgress
                        width: parent.width - 48
                        spacing: 8
                        Item {
                            width: parent.width
                            height: progressLine.implicitHeight
                            Text {
                                id: progressLine
                                objectName: "progressLine"
                                text: plan.progressLine
                                color: Style.text
                                font.pixelSize: Style.textSm
                                font.weight: Font.DemiBold
                            }
                            Text {
                                objectName: "progressPercent"
                                anchors.right: parent.right
                                text: plan.percentText
                                color: Style.textMuted
                                font.pixelSize: Style.textSm
                                font.weight: Font.DemiBold
                            }
                        }
                        PlanProgressBar {
                            width: parent.width
                            percent: plan.barPercent
                        }
                    }
                }
            }
        }

        Text {
            objectName: "noDays"
            visible: header.visible && !plan.hasDays
            width: parent.width
            topPadding: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Este plan no tiene días configurados"
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }

        Column {
            objectName: "planDays"
            visible: header.visible && plan.hasDays
            width: parent.width
            spacing: 8
            Repeater {
                model: plan.days
                Rectangle {
                    id: dayRow
                    required property int dayNumber
                    required property string title
                    required property string state
                    required property bool canComplete
                    required property string readLink
                    readonly property bool done: state === "done"
                    readonly property bool next: state === "next"
                    objectName: "day:" + dayNumber
                    width: parent.width
                    height: Math.max(56, dayLine.implicitHeight + 20)
                    radius: Style.radius
                    color: next ? (Style.dark ? Style.amberFill : Style.amber50) : Style.surface
                    border.width: 1
                    border.color: next ? Style.accent : Style.border
                    Accessible.role: Accessible.ListItem
                    Accessible.name: title + (done ? ", completado" : "")

                    Row {
                        id: dayLine
                        x: 14
                        width: parent.width - 28
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 14

                        Rectangle {
                            id: mark
                            width: 34
                            height: 34
                            radius: 17
                            anchors.verticalCenter: parent.verticalCenter
                            color: dayRow.done ? Style.successBar : dayRow.next ? Style.accent : Style.surfaceMuted
                            border.width: dayRow.done || dayRow.next ? 0 : 1
                            border.color: Style.border
                            Icon {
                                anchors.centerIn: parent
                                visible: dayRow.done
                                name: "check"
                                size: 20
                                color: "white"
                            }
                            Text {
                                anchors.centerIn: parent
                                visible: !dayRow.done
                                text: dayRow.dayNumber
                                color: dayRow.next ? "white" : Style.textMuted
                                font.pixelSize: Style.textSm
                                font.weight: Font.DemiBold
                            }
                        }

                        Text {
                            objectName: "dayTitle"
                            width: parent.width - mark.width - actions.width - 2 * parent.spacing
                            anchors.verticalCenter: parent.verticalCenter
                            text: dayRow.title
                            color: dayRow.done ? Style.successText : Style.text
                            font.pixelSize: Style.textBase
                            font.weight: dayRow.next ? Font.DemiBold : Font.Normal
                            wrapMode: Text.Wrap
                        }

                        Row {
                            id: actions
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            LinkButton {
                                objectName: "readDay"
                                visible: dayRow.readLink !== ""
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Leer"
                                Accessible.name: "Leer " + dayRow.title
                                onClicked: page.router.navigate(dayRow.readLink)
                            }
                            Button {
                                objectName: "completeDay"
                                visible: dayRow.canComplete
                                size: Button.Small
                                variant: Button.Accent
                                iconName: "check"
                                text: "Completar"
                                Accessible.name: "Completar " + dayRow.title
                                loading: plan.completingDay === dayRow.dayNumber
                                onClicked: plan.completeDay(dayRow.dayNumber)
                            }
                        }
                    }
                }
            }
        }
    }
}
