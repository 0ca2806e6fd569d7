import type { ToolContent, ToolSlug } from './tools';

const cost = {
    q: '¿Es gratis? ¿Tengo que instalar algo?',
    a: 'Tramvale es gratis y no tiene anuncios. Funciona en el navegador, y hay un programa para Windows si prefieres una ventana propia. Donde Tramvale funciona con su servicio en línea, el editor se abre al iniciar sesión con una cuenta gratuita; una copia hecha sin el servicio no pide ninguna.',
};
const files = {
    q: '¿Dónde se guardan mis archivos?',
    a: 'En tu dispositivo. Los archivos abiertos y cada cambio se guardan en el almacenamiento del navegador o del programa para Windows, con deshacer y rehacer, hasta que los cierras; no se suben a ningún sitio. Expórtalos como GPX, o varios a la vez en un archivo ZIP, cuando quieras.',
};

export const toolContentEs: Record<ToolSlug, ToolContent> = {
    'merge-gpx-files': {
        title: 'Unir archivos GPX gratis',
        description:
            'Une varios tracks GPX en uno solo y continuo, o reúne sus tracks y puntos de interés en un solo archivo. Gratis y con deshacer.',
        h1: 'Unir archivos GPX',
        intro: 'Une los tracks de varios archivos GPX en un solo trazo continuo, o mantenlos separados y reúnelos en un solo archivo. Elige los archivos en el árbol de archivos, escoge cómo unirlos y exporta el resultado.',
        steps: [
            'Abre los archivos GPX: suéltalos en la ventana o elígelos desde el menú de archivo.',
            'Selecciona los archivos o tracks que quieres unir en el árbol de archivos (mantén pulsado Ctrl para añadirlos a la selección) y abre la herramienta de unir.',
            'Elige "Conecta los recorridos" o "Combina el contenido", pulsa Combina la selección y exporta el resultado como GPX.',
        ],
        points: [
            'Conecta trazos uno tras otro en un solo trazo continuo.',
            'Elimina los huecos de tiempo entre trazos si quieres que las horas continúen.',
            'O reúne tracks y puntos de interés en el primer archivo y mantén los trazos separados.',
            'Funciona con archivos enteros, tracks o segmentos, en el orden del árbol de archivos.',
            'Un solo paso de deshacer: deshacer devuelve los archivos separados.',
        ],
        faq: [
            {
                q: '¿En qué orden se unen los tracks?',
                a: 'En el orden que tienen en el árbol de archivos. Arrastra archivos y tracks en el árbol para cambiarlo antes de unir.',
            },
            cost,
            files,
        ],
    },
    'split-gpx': {
        title: 'Dividir o recortar un archivo GPX',
        description:
            'Corta un track GPX en varios archivos, tracks o segmentos, o recórtalo a la parte que necesitas, en el mapa o en el perfil de elevación.',
        h1: 'Dividir un archivo GPX',
        intro: 'Corta una grabación larga en trozos o quédate solo con la parte que necesitas. La herramienta de tijeras recorta un trazo con un control deslizante y lo divide donde haces clic, en archivos, tracks o segmentos separados.',
        steps: [
            'Abre el archivo GPX y selecciona el trazo en el árbol de archivos.',
            'Abre la herramienta de tijeras ("Recorta o divide").',
            'Mueve el control deslizante y pulsa Recorta, o elige en qué dividir y haz clic en un marcador de división o en el propio trazo.',
        ],
        points: [
            'Recorta a un tramo elegido con el control deslizante o en el perfil de elevación.',
            'Divide en archivos, tracks o segmentos separados.',
            'Marcadores de división en los puntos de ruta de una ruta dibujada.',
            'La herramienta de extraer crea un elemento por cada track de un archivo con varios tracks.',
            'Cada corte es un solo paso de deshacer.',
        ],
        faq: [
            {
                q: '¿Puedo convertir un archivo con varios tracks en un archivo por track?',
                a: 'Sí: selecciónalo y usa la herramienta de extraer, que crea un elemento separado para cada uno de sus tracks.',
            },
            cost,
            files,
        ],
    },
    'reverse-gpx': {
        title: 'Invertir un track o una ruta GPX',
        description:
            'Da la vuelta a un track o una ruta GPX para que empiece por el final, con un solo clic, y vuelve a exportarlo.',
        h1: 'Invertir un track GPX',
        intro: 'Haz una ruta en sentido contrario: el botón Invierte de la herramienta de rutas da la vuelta al trazo seleccionado, de modo que el final pasa a ser el inicio.',
        steps: [
            'Abre el archivo GPX y selecciona el archivo, track o segmento que quieres girar.',
            'Abre la herramienta de rutas.',
            'Pulsa Invierte y exporta el resultado como GPX.',
        ],
        points: [
            'Invierte archivos enteros, tracks o segmentos.',
            'El perfil de elevación y las estadísticas siguen el nuevo sentido.',
            'Vuelve al inicio e Ida y vuelta convierten una ruta de ida en una ruta circular.',
            'Un solo paso de deshacer.',
        ],
        faq: [
            {
                q: '¿Qué pasa con las horas de un track grabado?',
                a: 'Siguen avanzando: el track invertido mantiene su hora de inicio, y los intervalos entre puntos siguen el nuevo orden.',
            },
            cost,
            files,
        ],
    },
    'add-elevation-gpx': {
        title: 'Añadir o corregir la elevación de un archivo GPX',
        description:
            'Rellena las elevaciones que faltan o sustituye las altitudes GPS con ruido por datos del terreno, y revisa el desnivel y el perfil de elevación.',
        h1: 'Añadir elevación a un archivo GPX',
        intro: 'A menudo las altitudes del GPS faltan o tienen ruido. La herramienta de elevación sustituye la elevación de los puntos y puntos de interés seleccionados por valores leídos de un modelo del terreno, de modo que el perfil y el desnivel son fiables.',
        steps: [
            'Abre el archivo GPX y selecciona el archivo, track o segmento.',
            'Abre la herramienta de elevación.',
            'Pulsa "Obtén datos de altitud" y revisa el perfil nuevo antes de exportar.',
        ],
        points: [
            'Elevación para cada punto del track y cada punto de interés de la selección.',
            'Sustituye los valores existentes por datos del terreno.',
            'Los puntos cuyo terreno no se puede obtener conservan su elevación, y un aviso dice cuántos son.',
            'El perfil de elevación y el desnivel total de subida y bajada se actualizan al instante.',
            'Un solo paso de deshacer recupera las elevaciones antiguas.',
        ],
        faq: [
            {
                q: '¿De dónde salen las elevaciones?',
                a: 'De un modelo de elevación del terreno servido como teselas de mapa (Mapterhorn por defecto). La precisión depende de la zona; en un sendero estrecho en terreno abrupto un punto puede salir algo más alto o más bajo de lo que es.',
            },
            cost,
            files,
        ],
    },
    'route-planner': {
        title: 'Planificador de rutas en bici, a pie y más',
        description:
            'Dibuja rutas que siguen carreteras y caminos haciendo clic en el mapa, para ocho actividades, mira el perfil y exporta un archivo GPX. Gratis.',
        h1: 'Planifica una ruta en el mapa',
        intro: 'Haz clic en el mapa para poner puntos y la ruta sigue carreteras, pistas y caminos entre ellos. Elige la actividad, arrastra los puntos para cambiar el recorrido y llévate el resultado como archivo GPX.',
        steps: [
            'Abre la herramienta de rutas y elige la actividad.',
            'Haz clic en el mapa para añadir puntos; la ruta sigue los caminos entre ellos.',
            'Arrastra puntos para ajustar la ruta y expórtala como GPX.',
        ],
        points: [
            'Ocho actividades: bici, bici de carretera, gravel, bici de montaña, correr o caminar, moto, agua y tren.',
            'Arrastra un punto para moverlo, arrastra la línea para añadir uno, Mayús+clic en un punto para borrarlo.',
            'Vuelve al inicio e Ida y vuelta cierran el circuito.',
            'Desactiva el cálculo de rutas para dibujar líneas rectas donde no hay camino.',
            'Distancia, desnivel y perfil de elevación mientras dibujas, con deshacer para cada paso.',
        ],
        faq: [
            {
                q: '¿Con qué datos se calculan las rutas?',
                a: 'Con datos de OpenStreetMap, mediante un motor de rutas BRouter. El mapa ofrece varios mapas base y capas para revisar el camino.',
            },
            cost,
            files,
        ],
    },
    'split-route-into-stages': {
        title: 'Dividir una ruta en etapas diarias',
        description:
            'Divide una ruta larga en días del mismo esfuerzo o por distancia u horas máximas por día, con banderas en el mapa y un archivo GPX por etapa.',
        h1: 'Dividir una ruta en etapas',
        intro: 'Planifica un viaje de varios días: la herramienta de etapas divide la ruta seleccionada en días según tu ritmo y tus pausas, muestra en el mapa dónde acaba cada día y puede crear un archivo GPX para cada etapa.',
        steps: [
            'Abre la ruta y selecciónala.',
            'Abre la herramienta de etapas e indica la actividad, la velocidad en llano y las pausas.',
            'Elige el número de días o un máximo de km o de horas por día, mueve los finales si quieres y crea los archivos de las etapas.',
        ],
        points: [
            'Días del mismo tiempo de viaje, o una distancia o un tiempo máximo por día.',
            'Los tiempos de viaje tienen en cuenta la pendiente, no solo la distancia.',
            'Banderas en cada final de etapa en el mapa, con la distancia y el desnivel de cada etapa.',
            'Mueve el final de una etapa a un lugar mejor para dormir.',
            'Un archivo GPX por etapa, creados en un solo paso de deshacer.',
        ],
        faq: [
            {
                q: '¿Cómo se estiman los tiempos de viaje?',
                a: 'A partir de la actividad, tu velocidad en llano y la pendiente de cada tramo de la ruta, más las pausas que indicas por hora. Cámbialo para que se ajuste a cómo viajas.',
            },
            cost,
            files,
        ],
    },
    'weather-along-route': {
        title: 'Previsión del tiempo a lo largo de la ruta',
        description:
            'Consulta la previsión a la hora en que pasas por cada punto de la ruta: cielo, temperatura, lluvia y viento de cara o de espalda, y encuentra la mejor hora para salir.',
        h1: 'El tiempo a lo largo de la ruta',
        intro: 'La previsión de un pueblo dice poco de una salida larga. La herramienta del tiempo calcula cuándo pasarás por cada punto de la ruta seleccionada y muestra la previsión de ese lugar a esa hora.',
        steps: [
            'Selecciona la ruta y abre la herramienta del tiempo.',
            'Indica la hora de salida y tu ritmo.',
            'Pulsa "Calcular la previsión": aparecen etiquetas en el mapa y una tabla con todos los puntos.',
        ],
        points: [
            'Cielo, temperatura y probabilidad de lluvia en cada punto, a la hora en que pasas.',
            'Viento de cara, de espalda o de lado según tu sentido de la marcha.',
            'Seis horas de salida comparadas, de dos horas antes a tres horas después.',
            'Avisos oficiales de la AEMET en rutas por España, con sus zonas en el mapa.',
            'Un punto cada kilómetro, o 24 puntos repartidos en rutas más largas.',
        ],
        faq: [
            {
                q: '¿De dónde sale la previsión?',
                a: 'Del servicio de previsión Open-Meteo, consultado para todos los puntos de la ruta a la vez. Los avisos oficiales son de la Agencia Estatal de Meteorología, la AEMET.',
            },
            cost,
            files,
        ],
    },
    'send-route-to-garmin': {
        title: 'Enviar una ruta a tu dispositivo Garmin',
        description:
            'Exporta la ruta como archivo GPX y abre la página de importación de Garmin Connect para enviarla al reloj o al ciclocomputador. También Komoot y Wikiloc.',
        h1: 'Enviar una ruta a Garmin',
        intro: 'Planifica o corrige la ruta en Tramvale y llévala a tu dispositivo: la herramienta de publicar descarga el archivo GPX y abre la página de importación de Garmin Connect, desde donde se sincroniza con el reloj o el ciclocomputador.',
        steps: [
            'Selecciona la ruta y abre la herramienta de publicar.',
            'Descarga el archivo GPX.',
            'Abre la página de importación de Garmin Connect, sube el archivo y envíalo al dispositivo.',
        ],
        points: [
            'Descarga GPX con un nombre de archivo que acepta cualquier sistema.',
            'Las páginas de importación de Garmin Connect, Komoot y Wikiloc a un clic.',
            'Una tarjeta para compartir con las cifras de la ruta para mensajes y redes sociales.',
            'Funciona con cualquier dispositivo o app que lea archivos GPX.',
        ],
        faq: [
            {
                q: '¿Tramvale puede enviar la ruta directamente al reloj?',
                a: 'No. Tramvale prepara el archivo GPX y abre la página de importación del servicio del dispositivo; ese servicio sincroniza la ruta con tu dispositivo.',
            },
            cost,
            files,
        ],
    },
    'slope-angle-map': {
        title: 'Mapa de pendientes para esquí de montaña y alpinismo',
        description:
            'Colorea en el mapa las pendientes de más de 25°, revisa el terreno de aludes de la ruta y consulta el peligro de aludes oficial de los próximos días.',
        h1: 'Mapa de pendientes',
        intro: 'Los aludes empiezan en las pendientes fuertes. Tramvale colorea el terreno según la pendiente a partir de 25° y analiza el terreno de la ruta con el boletín oficial de aludes.',
        steps: [
            'Activa la capa de pendientes en las capas del mapa.',
            'Selecciona la ruta y abre la herramienta "Aludes e invierno".',
            'Elige hoy, mañana o pasado mañana y lee los tramos, el mapa de peligro y el estado de la nieve.',
        ],
        points: [
            'Cinco clases de pendiente: 25–30°, 30–35°, 35–40°, 40–45° y 45° o más.',
            'Cada 50 m de la ruta clasificados como terreno empinado, zona de llegada, suave o seguro.',
            'Los boletines oficiales de los servicios europeos de aviso de aludes para el día elegido.',
            'Nieve y tiempo en el inicio, en el punto más alto y en el final.',
            'Pendientes calculadas por el programa a partir de un modelo del terreno.',
        ],
        faq: [
            {
                q: '¿El mapa de pendientes me dice si una ladera es segura?',
                a: 'No. Muestra lo empinado que es el terreno, uno de los factores del peligro de aludes. Lee el boletín, vigila la nieve y el tiempo y decide sobre el terreno con la formación adecuada.',
            },
            cost,
            files,
        ],
    },
    'ai-route-planner': {
        title: 'Planificador de rutas con IA: describe la ruta con palabras',
        description:
            'Explica al asistente de IA adónde quieres ir, por dónde y cómo, y te propondrá una ruta que puedes dibujar en el mapa y editar.',
        h1: 'Planifica una ruta con IA',
        intro: 'Escribe la ruta que tienes en mente, como "una vuelta en bici de carretera de Girona a la costa y regreso", y el asistente de IA te propone los lugares por donde pasar y la actividad. Revisa la propuesta y créala como una ruta real por carreteras y caminos.',
        steps: [
            'Abre el asistente de IA desde la barra de herramientas.',
            'Describe la salida, los lugares por donde pasar, la llegada y la actividad.',
            'Revisa la propuesta en el mapa y pulsa "Crear la ruta" para dibujarla con el motor de rutas.',
        ],
        points: [
            'Una conversación: afina la propuesta escribiendo qué quieres cambiar.',
            'Propuestas de 2 a 25 lugares, numerados en el mapa.',
            'Rutas dibujadas con el mismo motor y las mismas actividades que el planificador de rutas.',
            'La ruta creada es un archivo normal: edítala, divídela en etapas, consulta el tiempo.',
            'Cada propuesta se comprueba antes de mostrarla; si no se puede usar, se descarta.',
        ],
        faq: [
            {
                q: '¿Me puedo fiar de la ruta que propone la IA?',
                a: 'Tómala como un borrador. Las propuestas de la IA pueden fallar: mira la ruta en el mapa, el perfil y el terreno antes de salir.',
            },
            cost,
            files,
        ],
    },
};
