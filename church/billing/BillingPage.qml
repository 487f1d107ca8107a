import QtQuick
import Marevo.Controls
import Marevo.Shell
import Marevo.Church

// The organization's subscription and the plans it can move to. A paid plan's checkout opens in
// the system browser; this screen stays.
Page {
    id: page
    objectName: "billingPage"
    implicitHeight: content.implicitHeight

    BillingController {
        id: billing
        objectName: "billingController"
        organizationId: page.router.params.orgId || ""
    }

    Column {
        id: content
        width: parent.width
        spacing: 24

        Column {
            width: parent.width
            spacing: 8
            Heading { text: "Facturación" }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Gestiona el plan de tu organización. El pago se procesa de forma segura con Stripe."
                color: Style.textMuted
                font.pixelSize: Style.textSm
            }
        }

        Text {
            objectName: "billingLoading"
            visible: billing.loading
            text: "Cargando..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }

        Card {
            objectName: "subscriptionCard"
            visible: !billing.loading && billing.showSubscription
            width: parent.width
            CardBody {
                Text {
                    text: "Suscripción actual"
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
                Text {
                    objectName: "subscriptionLine"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: billing.subscriptionLine
                    color: Style.text
                    font.pixelSize: Style.textLg
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "renewalLine"
                    visible: text !== ""
                    text: billing.renewalLine
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
            }
        }

        Rectangle {
            objectName: "checkoutError"
            visible: billing.checkoutError !== ""
            width: parent.width
            implicitHeight: errorText.implicitHeight + 24
            radius: Style.radius
            color: Style.errorFill
            border.width: 1
            border.color: Style.errorBar
            Accessible.role: Accessible.AlertMessage
            Accessible.name: billing.checkoutError
            Text {
                id: errorText
                x: 16
                y: 12
                width: parent.width - 32
                wrapMode: Text.Wrap
                text: billing.checkoutError
                color: Style.errorText
                font.pixelSize: Style.textSm
            }
        }

        Flow {
            id: grid
            objectName: "planGrid"
            visible: !billing.loading
            width: parent.width
            spacing: 16
            readonly property int columns: width >= 1000 ? 4 : (width >= 520 ? 2 : 1)
            readonly property real cardWidth: (width - (columns - 1) * spacing) / columns
            // Cards of one row share the tallest one's height.
            property real tallest: 0
            Repeater {
                id: planCards
                model: billing.plans
                delegate: PlanCard {
                    width: grid.cardWidth
                    height: Math.max(naturalHeight, grid.tallest)
                    checkingOut: billing.checkingOut
                    onSubscribe: value => billing.subscribe(value)
                    onNaturalHeightChanged: grid.tallest = Math.max(grid.tallest, naturalHeight)
                }
            }
        }

        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Para cambiar a un plan inferior o cancelar, escribe a soporte."
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }
    }
}
