import QtQuick
import Marevo.Controls
import Marevo.Client
import Marevo.Account

AuthLayout {
    id: page
    objectName: "verifyEmailPage"

    EmailVerification {
        id: verification
        token: page.router ? (page.router.params.token || "") : ""
    }

    AuthHeading { text: "Verificación de correo electrónico" }

    Row {
        visible: verification.state === EmailVerification.Loading
        spacing: 12
        Spinner { size: 20; color: Style.accent; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: "Verificando tu correo electrónico..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Alert {
        objectName: "verifiedAlert"
        visible: verification.state === EmailVerification.Success
        variant: Alert.Success
        title: "Correo verificado"
        text: "Tu correo electrónico ha sido verificado correctamente. Ya puedes acceder a todas las funcionalidades de la plataforma."
        LinkButton {
            text: "Ir a iniciar sesión"
            onClicked: page.router.navigate("/login")
        }
    }
    Alert {
        objectName: "verifyError"
        visible: verification.state === EmailVerification.Error
        variant: Alert.Error
        title: "Error de verificación"
        text: verification.message
        LinkButton {
            text: "Volver a iniciar sesión"
            onClicked: page.router.navigate("/login")
        }
    }
}
