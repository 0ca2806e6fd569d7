import type { LegalDocuments } from './legal-documents';
import { storageRows } from './stored-data';

export const legalDocumentsEs: LegalDocuments = ({ product, contactEmail, siteUrl }) => {
    const contact = contactEmail ? ` a ${contactEmail}` : '';
    return {
        'legal-notice': {
            title: 'Aviso legal',
            description: `Quién gestiona ${product} y las condiciones de uso del servicio y de su contenido.`,
            intro: `Este aviso se aplica a ${product}: el sitio web, el editor que funciona en el navegador y el programa para Windows. Si los usas, aceptas las condiciones siguientes.`,
            sections: [
                {
                    h: 'Titular',
                    list: [
                        `Servicio: ${product}, un editor GPX y planificador de rutas`,
                        ...(siteUrl ? [`Sitio web: ${siteUrl}`] : []),
                        ...(contactEmail ? [`Contacto: ${contactEmail}`] : []),
                    ],
                },
                {
                    h: 'Uso del servicio',
                    p: [
                        `${product} se ofrece de forma gratuita, tal cual, sin ninguna garantía de que esté siempre disponible o libre de errores. Puedes usarlo con fines personales y profesionales.`,
                        'Eres responsable de los archivos que abres, creas y compartes, y de tener derecho a usarlos. No uses el servicio para incumplir la ley ni para sobrecargar los servicios externos de los que depende.',
                    ],
                },
                {
                    h: 'Información orientativa y seguridad',
                    p: [
                        'Las rutas, distancias, tiempos, elevaciones, pendientes, previsiones meteorológicas, boletines de aludes y las propuestas del asistente de IA son estimaciones calculadas a partir de datos externos y pueden ser erróneas o estar desfasadas.',
                        'Son una ayuda para planificar, nunca un sustituto de tu propio criterio, de la información oficial, de los mapas y de las señales sobre el terreno. Comprueba las condiciones antes de salir y da la vuelta si tienes dudas; las actividades al aire libre conllevan riesgos que asumes tú.',
                    ],
                },
                {
                    h: 'Propiedad intelectual',
                    p: [
                        `El nombre, el logotipo, los textos y el diseño de ${product} pertenecen a su titular. El programa está hecho con bibliotecas de código abierto, cada una con su licencia.`,
                        'Los datos de los mapas provienen de los colaboradores de OpenStreetMap y de otros proveedores de mapas, con sus licencias y la atribución que se muestra en el mapa. Tus archivos siguen siendo tuyos.',
                    ],
                },
                {
                    h: 'Enlaces',
                    p: [
                        'El servicio enlaza a sitios y servicios externos (proveedores de mapas, servicios de dispositivos, páginas para compartir, la página de donaciones). Su contenido y sus condiciones son responsabilidad suya.',
                    ],
                },
                {
                    h: 'Ley aplicable',
                    p: [
                        `Estas condiciones se rigen por la ley aplicable al titular del servicio. Antes de cualquier conflicto, escríbenos${contact} e intentaremos resolverlo juntos.`,
                    ],
                },
            ],
        },
        privacy: {
            title: 'Política de privacidad',
            description: `Qué datos guarda ${product}, dónde, para qué y durante cuánto tiempo, y tus derechos sobre ellos.`,
            intro: `${product} está hecho para que puedas usarlo sin darnos ningún dato personal: tus archivos se quedan en tu dispositivo. Esta política explica los pocos casos en que los datos salen de él.`,
            sections: [
                {
                    h: 'Responsable',
                    p: [
                        `El titular de ${product} (ver el aviso legal) es el responsable de los datos que se describen aquí.${contactEmail ? ` Contacto: ${contactEmail}.` : ''}`,
                    ],
                },
                {
                    h: 'Sin cuenta: tus archivos se quedan en tu dispositivo',
                    p: [
                        'Los archivos GPX que abres o creas, cada cambio que haces en ellos y el historial de deshacer, tu configuración y los mapas sin conexión que descargas se guardan en el almacenamiento del navegador o del programa para Windows, en tu propio dispositivo. No se nos envían.',
                        'Los eliminas cerrando los archivos, borrando los mapas sin conexión o borrando los datos del sitio en el navegador.',
                    ],
                },
                {
                    h: 'Cuenta de usuario (opcional)',
                    p: [
                        'Donde Tramvale funciona con su servicio en línea, inicias sesión con una cuenta antes de que se abra el editor, y la misma cuenta guarda los proyectos de viaje en la nube que compartes con otras personas; una copia del programa hecha sin el servicio no tiene cuentas. Con una cuenta guardamos tu dirección de correo, el método de inicio de sesión que usas (contraseña, enlace por correo o Google), tu idioma preferido y los proyectos que creas o a los que te unes: sus rutas, miembros, invitaciones y datos de planificación del viaje.',
                        'Las personas que invitas a un proyecto ven su contenido y las direcciones de correo de sus miembros.',
                    ],
                },
                {
                    h: 'Estadísticas de uso anónimas',
                    p: [
                        'Para saber qué funciones se usan contamos eventos como ver una página, abrir un archivo o usar una herramienta. Cada evento lleva la dirección de la página, el idioma de la interfaz, el tipo de dispositivo, la zona horaria, el sitio de origen, si tienes la sesión iniciada (sí o no, no quién eres), un número de visitante aleatorio y un número de visita aleatorio.',
                        'Los eventos nunca contienen el contenido de tus archivos, tu nombre ni tu correo. No se cuenta nada cuando el navegador envía la señal Do Not Track o Global Privacy Control.',
                    ],
                },
                {
                    h: 'Ubicación (app para Android)',
                    p: [
                        `La edición para móvil de ${product} usa tu ubicación solo mientras navegas o grabas un track, para mostrar dónde estás en la ruta. Las posiciones se quedan en el móvil, y la grabación en curso se guarda allí hasta que termina. En el editor, el botón de localización del mapa pide tu posición solo cuando lo pulsas, para mostrarla en el mapa; no se nos envía.`,
                    ],
                },
                {
                    h: 'Servicios externos que reciben datos cuando usas una función',
                    p: [
                        'Cada uno de estos servicios trata lo que recibe, incluida tu dirección IP, según su propia política de privacidad.',
                    ],
                    list: [
                        'Teselas de mapa, de terreno y de pendientes: la zona del mapa que miras.',
                        'Motor de rutas: los puntos de la ruta que dibujas.',
                        'Búsqueda de lugares: el texto que buscas.',
                        'Puntos de interés e imágenes a pie de calle: la zona del mapa que miras.',
                        'Previsión meteorológica y boletines de aludes: lugares a lo largo de la ruta seleccionada, o su región.',
                        'Avisos meteorológicos oficiales y asistente de IA: a través de nuestro servidor, la zona de la ruta o las palabras que escribes al asistente.',
                        'Servicios de dispositivos, páginas para compartir y la página de donaciones: solo cuando las abres, en el navegador, con sus propias políticas.',
                    ],
                },
                {
                    h: 'Transferencias internacionales',
                    p: [
                        'Algunos de los servicios externos citados y los proveedores de nuestro servidor pueden tratar datos fuera de tu país. Cuando ocurre, están sujetos a sus propias políticas de privacidad y a las garantías que exige la ley.',
                    ],
                },
                {
                    h: 'Durante cuánto tiempo',
                    list: [
                        'Datos en tu dispositivo: hasta que los eliminas.',
                        'Datos de la cuenta: mientras exista la cuenta, o hasta que nos pidas que los borremos.',
                        'Estadísticas de uso: solo mientras sean útiles para entender cómo se usa el programa.',
                    ],
                },
                {
                    h: 'Tus derechos',
                    p: [
                        `Puedes pedir ver, corregir, exportar o borrar los datos de tu cuenta, y oponerte a su uso, escribiéndonos${contact}. También puedes presentar una reclamación ante la autoridad de protección de datos.`,
                    ],
                },
                {
                    h: 'Menores',
                    p: [
                        'El servicio no está dirigido a menores y no pide la edad de nadie. Una copia del programa hecha sin el servicio en línea funciona sin cuenta, así que nadie tiene que darnos datos personales para usarla; con el servicio, la cuenta solo necesita una dirección de correo.',
                    ],
                },
                {
                    h: 'Cambios',
                    p: ['Cuando esta política cambie, la fecha de arriba cambiará con ella.'],
                },
            ],
        },
        cookies: {
            title: 'Cookies y almacenamiento local',
            description: `Los datos que ${product} guarda en el navegador o en el programa para Windows, para qué y durante cuánto tiempo.`,
            intro: `${product} no usa cookies de publicidad ni de seguimiento. Guarda unas pocas entradas en el almacenamiento del navegador (o del programa para Windows) para funcionar y para que las visitas se puedan contar de forma anónima. Son las siguientes.`,
            sections: [
                {
                    h: 'Estrictamente necesarias',
                    p: ['Sin estas entradas el programa no puede guardar tus archivos, tu configuración ni tu sesión.'],
                    table: [['Qué', 'Para qué', 'Durante cuánto tiempo'], ...storageRows('necessary', 'es')],
                },
                {
                    h: 'Estadísticas de uso',
                    p: [
                        'Números aleatorios que nos permiten contar visitas sin saber quién eres. No se escriben cuando el navegador envía la señal Do Not Track o Global Privacy Control.',
                    ],
                    table: [['Qué', 'Para qué', 'Durante cuánto tiempo'], ...storageRows('statistics', 'es')],
                },
                {
                    h: 'Servicios externos',
                    p: [
                        'El mapa y los demás servicios externos reciben consultas desde tu dispositivo (ver la política de privacidad), pero el programa no pone ninguna cookie suya en sus páginas. Las páginas externas que abres (servicios de dispositivos, páginas para compartir, la página de donaciones) siguen sus propias políticas de cookies.',
                    ],
                },
                {
                    h: 'Cómo borrarlo',
                    list: [
                        'Cierra los archivos que ya no necesites y borra los mapas sin conexión en su panel.',
                        'Cierra la sesión para eliminarla, junto con las copias sin conexión de tus proyectos.',
                        'Borra los datos de este sitio en la configuración del navegador para eliminarlo todo a la vez.',
                    ],
                },
            ],
        },
    };
};
