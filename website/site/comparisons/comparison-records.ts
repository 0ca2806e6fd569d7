// The three comparison records. A competitor's status is stated only where its own public pages have
// documented it for a long time; anything else is "unknown".
import type { Comparison, ComparisonContent, FeatureStatus } from './comparisons';
import type { Localized } from '../pages/localized';

const planDependent: FeatureStatus['note'] = {
    en: 'Conditions depend on the plan',
    ca: 'Les condicions depenen del pla',
    es: 'Las condiciones dependen del plan',
};
const varies: FeatureStatus = {
    status: 'unknown',
    note: {
        en: 'Varies from one editor to another',
        ca: "Varia d'un editor a un altre",
        es: 'Varía de un editor a otro',
    },
};
const unknown: FeatureStatus = { status: 'unknown' };

/** The two questions that close every comparison page; the first names the competitor. */
function closingFaq(competitor: Localized<string>): Localized<ComparisonContent['faq']> {
    return {
        en: [
            {
                q: `Can I bring my routes from ${competitor.en} to Tramvale?`,
                a: 'Yes, as long as you can download them as GPX files. Drop the files on the Tramvale window or open them from the file menu: tracks, routes and waypoints open on the map with their statistics and elevation profile, ready to edit.',
            },
            {
                q: 'Is Tramvale free? Do I need an account?',
                a: 'Tramvale is free and has no ads. Where it runs with its online service, you sign in with a free account before the editor opens, and that account also keeps the trip projects you share with other people. A copy of the program built without the service needs no account for opening, editing, planning and exporting.',
            },
        ],
        ca: [
            {
                q: `Puc portar les meves rutes de ${competitor.ca} a Tramvale?`,
                a: "Sí, sempre que les puguis descarregar com a fitxers GPX. Deixa anar els fitxers a la finestra de Tramvale o obre'ls des del menú de fitxer: els tracks, les rutes i els punts d'interès s'obren al mapa amb les seves estadístiques i el perfil d'elevació, a punt per editar.",
            },
            {
                q: 'Tramvale és gratuït? Necessito un compte?',
                a: 'Tramvale és gratuït i no té anuncis. On funciona amb el seu servei en línia, inicies la sessió amb un compte gratuït abans que s’obri l’editor, i aquest compte també guarda els projectes de viatge que comparteixes amb altres persones. Una còpia del programa feta sense el servei no necessita cap compte per obrir, editar, planificar i exportar.',
            },
        ],
        es: [
            {
                q: `¿Puedo traer mis rutas de ${competitor.es} a Tramvale?`,
                a: 'Sí, siempre que puedas descargarlas como archivos GPX. Suelta los archivos en la ventana de Tramvale o ábrelos desde el menú de archivo: los tracks, las rutas y los puntos de interés se abren en el mapa con sus estadísticas y el perfil de elevación, listos para editar.',
            },
            {
                q: '¿Tramvale es gratis? ¿Necesito una cuenta?',
                a: 'Tramvale es gratis y no tiene anuncios. Donde funciona con su servicio en línea, inicias sesión con una cuenta gratuita antes de que se abra el editor, y esa cuenta también guarda los proyectos de viaje que compartes con otras personas. Una copia del programa hecha sin el servicio no necesita cuenta para abrir, editar, planificar y exportar.',
            },
        ],
    };
}

function withClosingFaq(
    competitor: Localized<string>,
    content: Localized<ComparisonContent>,
): Localized<ComparisonContent> {
    const faq = closingFaq(competitor);
    return {
        en: { ...content.en, faq: [...content.en.faq, ...faq.en] },
        ca: content.ca && { ...content.ca, faq: [...content.ca.faq, ...faq.ca!] },
        es: content.es && { ...content.es, faq: [...content.es.faq, ...faq.es!] },
    };
}

export const komoot: Comparison = {
    slug: 'komoot-alternative',
    competitor: 'Komoot',
    og: 'planner',
    them: {
        price: {
            status: 'paid',
            note: {
                en: 'Free basic use; map regions and Premium are paid',
                ca: 'Ús bàsic gratuït; les regions de mapa i Premium són de pagament',
                es: 'Uso básico gratuito; las regiones de mapa y Premium son de pago',
            },
        },
        edit: unknown,
        planner: { status: 'yes' },
        stages: unknown,
        weather: unknown,
        avalanche: unknown,
        trip: unknown,
        device: { status: 'yes' },
        nav: { status: 'yes', note: planDependent },
        offline: { status: 'yes', note: planDependent },
        trails: { status: 'yes' },
        iphone: { status: 'yes' },
        account: unknown,
        opensource: { status: 'no' },
    },
    content: withClosingFaq(
        { en: 'Komoot', ca: 'Komoot', es: 'Komoot' },
        {
            en: {
                title: 'Komoot alternative: free GPX editor and route planner',
                description:
                    'Tramvale compared with Komoot: plan routes on roads and paths, edit GPX files point by point, split trips into stages and check the weather and slopes, for free and without ads.',
                h1: 'A free Komoot alternative for planning and editing GPX routes',
                intro: 'Komoot is a phone-first outdoor app with a large community of shared tours. Tramvale is a route planner and full GPX editor on a large screen: draw routes along roads and paths, fix and combine your tracks, split them into daily stages and check weather and avalanche terrain before you leave. It is free, has no ads and keeps your files on your device.',
                theyWin: [
                    'A large library of tours and highlights shared by its community.',
                    'Phone apps for iPhone and Android with voice navigation.',
                    'Direct connections with several GPS watch and bike computer brands.',
                ],
                weWin: [
                    'A full GPX editor: crop, split, merge, extract, reverse, clean, reduce points, correct elevations and times.',
                    'Planning tools in the same window: daily stages, weather at the hour you pass, route comparison and slope angles.',
                    'Your files stay on your device.',
                    'Free and without ads, in the browser and as a Windows program.',
                ],
                faq: [
                    {
                        q: 'Does Tramvale have a community of shared routes like Komoot?',
                        a: 'No. Tramvale is a tool for your own routes and files: it has no public library of tours. You can share a route as a GPX file, an image or a trip project with the people you invite.',
                    },
                ],
            },
            ca: {
                title: 'Alternativa a Komoot: editor GPX i planificador de rutes gratuït',
                description:
                    'Tramvale comparat amb Komoot: planifica rutes per carreteres i camins, edita fitxers GPX punt per punt, divideix viatges en etapes i consulta el temps i els pendents, gratis i sense anuncis.',
                h1: 'Una alternativa gratuïta a Komoot per planificar i editar rutes GPX',
                intro: "Komoot és una app d'aire lliure pensada per al mòbil, amb una gran comunitat de sortides compartides. Tramvale és un planificador de rutes i un editor GPX complet per a pantalla gran: dibuixa rutes per carreteres i camins, corregeix i combina els teus tracks, divideix-los en etapes diàries i consulta el temps i el terreny d'allaus abans de sortir. És gratuït, no té anuncis i guarda els teus fitxers al teu dispositiu.",
                theyWin: [
                    'Una gran biblioteca de sortides i llocs destacats compartits per la comunitat.',
                    'Apps per a iPhone i Android amb navegació per veu.',
                    'Connexions directes amb diverses marques de rellotges GPS i ciclocomputadors.',
                ],
                weWin: [
                    'Un editor GPX complet: retalla, divideix, uneix, extreu, inverteix, neteja, redueix punts i corregeix elevacions i hores.',
                    "Eines de planificació a la mateixa finestra: etapes diàries, el temps a l'hora que hi passes, comparació de rutes i pendents.",
                    'Els teus fitxers es queden al teu dispositiu.',
                    'Gratuït i sense anuncis, al navegador i com a programa per a Windows.',
                ],
                faq: [
                    {
                        q: 'Tramvale té una comunitat de rutes compartides com Komoot?',
                        a: 'No. Tramvale és una eina per a les teves pròpies rutes i fitxers: no té cap biblioteca pública de sortides. Pots compartir una ruta com a fitxer GPX, com a imatge o com a projecte de viatge amb les persones que convidis.',
                    },
                ],
            },
            es: {
                title: 'Alternativa a Komoot: editor GPX y planificador de rutas gratis',
                description:
                    'Tramvale comparado con Komoot: planifica rutas por carreteras y caminos, edita archivos GPX punto por punto, divide viajes en etapas y consulta el tiempo y las pendientes, gratis y sin anuncios.',
                h1: 'Una alternativa gratuita a Komoot para planificar y editar rutas GPX',
                intro: 'Komoot es una app de aire libre pensada para el móvil, con una gran comunidad de salidas compartidas. Tramvale es un planificador de rutas y un editor GPX completo para pantalla grande: dibuja rutas por carreteras y caminos, corrige y combina tus tracks, divídelos en etapas diarias y consulta el tiempo y el terreno de aludes antes de salir. Es gratis, no tiene anuncios y guarda tus archivos en tu dispositivo.',
                theyWin: [
                    'Una gran biblioteca de salidas y lugares destacados compartidos por la comunidad.',
                    'Apps para iPhone y Android con navegación por voz.',
                    'Conexiones directas con varias marcas de relojes GPS y ciclocomputadores.',
                ],
                weWin: [
                    'Un editor GPX completo: recorta, divide, une, extrae, invierte, limpia, reduce puntos y corrige elevaciones y horas.',
                    'Herramientas de planificación en la misma ventana: etapas diarias, el tiempo a la hora en que pasas, comparación de rutas y pendientes.',
                    'Tus archivos se quedan en tu dispositivo.',
                    'Gratis y sin anuncios, en el navegador y como programa para Windows.',
                ],
                faq: [
                    {
                        q: '¿Tramvale tiene una comunidad de rutas compartidas como Komoot?',
                        a: 'No. Tramvale es una herramienta para tus propias rutas y archivos: no tiene ninguna biblioteca pública de salidas. Puedes compartir una ruta como archivo GPX, como imagen o como proyecto de viaje con las personas que invites.',
                    },
                ],
            },
        },
    ),
};

export const wikiloc: Comparison = {
    slug: 'wikiloc-alternative',
    competitor: 'Wikiloc',
    og: 'planner',
    them: {
        price: {
            status: 'paid',
            note: {
                en: 'Free to browse and record; Premium is paid',
                ca: 'Gratuït per consultar i gravar; Premium és de pagament',
                es: 'Gratis para consultar y grabar; Premium es de pago',
            },
        },
        edit: unknown,
        planner: unknown,
        stages: unknown,
        weather: unknown,
        avalanche: unknown,
        trip: unknown,
        device: unknown,
        nav: { status: 'yes', note: planDependent },
        offline: { status: 'yes', note: planDependent },
        trails: { status: 'yes' },
        iphone: { status: 'yes' },
        account: unknown,
        opensource: { status: 'no' },
    },
    content: withClosingFaq(
        { en: 'Wikiloc', ca: 'Wikiloc', es: 'Wikiloc' },
        {
            en: {
                title: 'Wikiloc alternative: plan and edit your own GPX routes',
                description:
                    'Tramvale compared with Wikiloc: instead of searching trails recorded by others, draw your own route on roads and paths, edit GPX files and plan stages, weather and slopes, for free.',
                h1: 'A Wikiloc alternative for planning your own routes',
                intro: 'Wikiloc is best known for its huge collection of trails recorded and shared by its users. Tramvale starts from the other end: you draw your own route along roads and paths, or open a track you downloaded, and then fix it, split it into stages and check the weather and the slopes on the way. It is free, has no ads and keeps your files on your device.',
                theyWin: [
                    'A very large collection of trails recorded by its users, with photos and comments.',
                    'Phone apps for iPhone and Android to record and follow trails.',
                    'A community around outdoor activities in many countries.',
                ],
                weWin: [
                    'A route planner that follows roads and paths for eight kinds of activity.',
                    'A full GPX editor for the tracks you download: crop, split, merge, clean, reduce points and fix elevations.',
                    'Daily stages, weather at the hour you pass and avalanche terrain along the route.',
                    'Free and without ads; your files stay on your device.',
                ],
                faq: [
                    {
                        q: 'Can I use a trail I downloaded from Wikiloc in Tramvale?',
                        a: 'Yes. Open the GPX file in Tramvale to see it on the map with its profile, then edit it, add the weather or split it into stages. Respect the licence and the wishes of the person who recorded it when you share it again.',
                    },
                ],
            },
            ca: {
                title: 'Alternativa a Wikiloc: planifica i edita les teves rutes GPX',
                description:
                    'Tramvale comparat amb Wikiloc: en lloc de buscar rutes gravades per altres, dibuixa la teva per carreteres i camins, edita fitxers GPX i planifica etapes, temps i pendents, gratis.',
                h1: 'Una alternativa a Wikiloc per planificar les teves pròpies rutes',
                intro: "Wikiloc és conegut sobretot per la seva enorme col·lecció de rutes gravades i compartides pels usuaris. Tramvale comença per l'altre extrem: dibuixes la teva ruta per carreteres i camins, o obres un track que has descarregat, i després el corregeixes, el divideixes en etapes i consultes el temps i els pendents del camí. És gratuït, no té anuncis i guarda els teus fitxers al teu dispositiu.",
                theyWin: [
                    'Una col·lecció molt gran de rutes gravades pels usuaris, amb fotos i comentaris.',
                    'Apps per a iPhone i Android per gravar i seguir rutes.',
                    "Una comunitat al voltant de les activitats a l'aire lliure en molts països.",
                ],
                weWin: [
                    "Un planificador que segueix carreteres i camins per a vuit tipus d'activitat.",
                    'Un editor GPX complet per als tracks que descarregues: retalla, divideix, uneix, neteja, redueix punts i corregeix elevacions.',
                    "Etapes diàries, el temps a l'hora que hi passes i el terreny d'allaus al llarg de la ruta.",
                    'Gratuït i sense anuncis; els teus fitxers es queden al teu dispositiu.',
                ],
                faq: [
                    {
                        q: 'Puc fer servir a Tramvale una ruta descarregada de Wikiloc?',
                        a: "Sí. Obre el fitxer GPX a Tramvale per veure'l al mapa amb el seu perfil, i després edita'l, afegeix-hi el temps o divideix-lo en etapes. Respecta la llicència i la voluntat de qui l'ha gravat quan el tornis a compartir.",
                    },
                ],
            },
            es: {
                title: 'Alternativa a Wikiloc: planifica y edita tus rutas GPX',
                description:
                    'Tramvale comparado con Wikiloc: en vez de buscar rutas grabadas por otros, dibuja la tuya por carreteras y caminos, edita archivos GPX y planifica etapas, tiempo y pendientes, gratis.',
                h1: 'Una alternativa a Wikiloc para planificar tus propias rutas',
                intro: 'Wikiloc es conocido sobre todo por su enorme colección de rutas grabadas y compartidas por los usuarios. Tramvale empieza por el otro extremo: dibujas tu ruta por carreteras y caminos, o abres un track que has descargado, y después lo corriges, lo divides en etapas y consultas el tiempo y las pendientes del camino. Es gratis, no tiene anuncios y guarda tus archivos en tu dispositivo.',
                theyWin: [
                    'Una colección muy grande de rutas grabadas por los usuarios, con fotos y comentarios.',
                    'Apps para iPhone y Android para grabar y seguir rutas.',
                    'Una comunidad alrededor de las actividades al aire libre en muchos países.',
                ],
                weWin: [
                    'Un planificador que sigue carreteras y caminos para ocho tipos de actividad.',
                    'Un editor GPX completo para los tracks que descargas: recorta, divide, une, limpia, reduce puntos y corrige elevaciones.',
                    'Etapas diarias, el tiempo a la hora en que pasas y el terreno de aludes a lo largo de la ruta.',
                    'Gratis y sin anuncios; tus archivos se quedan en tu dispositivo.',
                ],
                faq: [
                    {
                        q: '¿Puedo usar en Tramvale una ruta descargada de Wikiloc?',
                        a: 'Sí. Abre el archivo GPX en Tramvale para verlo en el mapa con su perfil, y después edítalo, añádele el tiempo o divídelo en etapas. Respeta la licencia y la voluntad de quien lo grabó cuando lo vuelvas a compartir.',
                    },
                ],
            },
        },
    ),
};

export const onlineEditors: Comparison = {
    slug: 'web-editor-alternative',
    competitor: 'online GPX editors',
    og: 'editor',
    them: {
        price: varies,
        edit: { status: 'yes' },
        planner: varies,
        stages: varies,
        weather: varies,
        avalanche: varies,
        trip: varies,
        device: varies,
        nav: varies,
        offline: varies,
        trails: varies,
        account: varies,
        opensource: varies,
    },
    content: withClosingFaq(
        { en: 'online GPX editors', ca: 'editors GPX en línia', es: 'editores GPX en línea' },
        {
            en: {
                title: 'Online GPX editor alternative with planning tools',
                description:
                    'Tramvale compared with online GPX editors: the same editing of tracks, routes and waypoints, plus route planning, stages, weather, slopes and a Windows program, for free.',
                h1: 'More than an online GPX editor',
                intro: 'Online GPX editors let you fix a track in the browser. Tramvale does that too, with undo and redo for every change, and adds what you need to plan a trip: a route planner on roads and paths, daily stages, the weather at the hour you pass, avalanche terrain and offline maps. It runs in the browser and as a Windows program, and your files stay on your device.',
                theyWin: [
                    'Some are very small and open instantly for a single quick change.',
                    'Some specialise in one task, such as converting between file formats.',
                ],
                weWin: [
                    'Every editing tool in one place: routing, crop and split, merge, extract, reverse, clean, reduce, elevation, time and waypoints.',
                    'Every change is kept on your device as you make it, with undo and redo across restarts.',
                    'Planning tools beside the editor: stages, weather, comparison of two routes, route sheet and share image.',
                    'A Windows program that opens GPX files from the file explorer.',
                ],
                faq: [
                    {
                        q: 'Does Tramvale upload my GPX files?',
                        a: 'No. Files you open are read and kept on your own device. Only a cloud trip project, which you create on purpose with a free account, is stored on the server.',
                    },
                ],
            },
            ca: {
                title: 'Alternativa als editors GPX en línia, amb eines de planificació',
                description:
                    "Tramvale comparat amb els editors GPX en línia: la mateixa edició de tracks, rutes i punts d'interès, i a més planificació de rutes, etapes, temps, pendents i un programa per a Windows, gratis.",
                h1: 'Més que un editor GPX en línia',
                intro: "Els editors GPX en línia et permeten corregir un track al navegador. Tramvale també ho fa, amb desfer i refer per a cada canvi, i hi afegeix el que necessites per planificar un viatge: un planificador de rutes per carreteres i camins, etapes diàries, el temps a l'hora que hi passes, el terreny d'allaus i mapes sense connexió. Funciona al navegador i com a programa per a Windows, i els teus fitxers es queden al teu dispositiu.",
                theyWin: [
                    "Alguns són molt petits i s'obren a l'instant per a un sol canvi ràpid.",
                    "Alguns s'especialitzen en una sola tasca, com convertir entre formats de fitxer.",
                ],
                weWin: [
                    "Totes les eines d'edició en un sol lloc: rutes, retallar i dividir, unir, extreure, invertir, netejar, reduir, elevació, hores i punts d'interès.",
                    'Cada canvi es guarda al teu dispositiu mentre el fas, amb desfer i refer encara que tanquis el programa.',
                    "Eines de planificació al costat de l'editor: etapes, temps, comparació de dues rutes, full de ruta i imatge per compartir.",
                    "Un programa per a Windows que obre fitxers GPX des de l'explorador de fitxers.",
                ],
                faq: [
                    {
                        q: 'Tramvale puja els meus fitxers GPX?',
                        a: 'No. Els fitxers que obres es llegeixen i es guarden al teu dispositiu. Només un projecte de viatge al núvol, que crees expressament amb un compte gratuït, es guarda al servidor.',
                    },
                ],
            },
            es: {
                title: 'Alternativa a los editores GPX en línea, con herramientas de planificación',
                description:
                    'Tramvale comparado con los editores GPX en línea: la misma edición de tracks, rutas y puntos de interés, y además planificación de rutas, etapas, tiempo, pendientes y un programa para Windows, gratis.',
                h1: 'Más que un editor GPX en línea',
                intro: 'Los editores GPX en línea te permiten corregir un track en el navegador. Tramvale también lo hace, con deshacer y rehacer para cada cambio, y añade lo que necesitas para planificar un viaje: un planificador de rutas por carreteras y caminos, etapas diarias, el tiempo a la hora en que pasas, el terreno de aludes y mapas sin conexión. Funciona en el navegador y como programa para Windows, y tus archivos se quedan en tu dispositivo.',
                theyWin: [
                    'Algunos son muy pequeños y se abren al instante para un solo cambio rápido.',
                    'Algunos se especializan en una sola tarea, como convertir entre formatos de archivo.',
                ],
                weWin: [
                    'Todas las herramientas de edición en un solo lugar: rutas, recortar y dividir, unir, extraer, invertir, limpiar, reducir, elevación, horas y puntos de interés.',
                    'Cada cambio se guarda en tu dispositivo mientras lo haces, con deshacer y rehacer aunque cierres el programa.',
                    'Herramientas de planificación junto al editor: etapas, tiempo, comparación de dos rutas, hoja de ruta e imagen para compartir.',
                    'Un programa para Windows que abre archivos GPX desde el explorador de archivos.',
                ],
                faq: [
                    {
                        q: '¿Tramvale sube mis archivos GPX?',
                        a: 'No. Los archivos que abres se leen y se guardan en tu dispositivo. Solo un proyecto de viaje en la nube, que creas expresamente con una cuenta gratuita, se guarda en el servidor.',
                    },
                ],
            },
        },
    ),
};
