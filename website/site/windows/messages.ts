import { i18n } from '../../shell/i18n';
import { defineMessages, featureMessage, type MessageKey, type MessageParams } from '../../shell/featureMessages';

/** The Windows installer the page offers. It is not among the program's own files: the link serves the website. */
export const windowsDownload = {
    version: '1.0.1',
    size: '33 MB',
    href: '/downloads/Tramvale_1.0.1_x64-setup.exe',
} as const;

/** Texts of the Windows page. */
export const windowsMessages = defineMessages({
    en: {
        'hero.badge': 'Windows 10 and 11',
        'hero.title': 'Tramvale for Windows,',
        'hero.accent': 'in a window of its own',
        'hero.text':
            'The same GPX editor and route planner as on the web, installed on your computer: open GPX files from the file explorer, keep your work from one session to the next and take maps with you for offline use.',
        'hero.download': 'Download for Windows',
        'hero.web': 'Use it in the browser',
        'hero.info': 'Version {version} · {size} · 64-bit installer · free',
        'high.portal': 'The whole editor',
        'high.portal_text':
            'Routing, editing tools, weather, stages, avalanche terrain and projects: everything the web editor does.',
        'high.offline': 'Offline maps',
        'high.offline_text': 'Save the map of an area or along a route and keep working without a connection.',
        'high.files': 'Your files, your computer',
        'high.files_text':
            'Open GPX files given to the program, save exports where you choose, and find your open files and undo history again at the next start.',
        'high.window': 'A real window',
        'high.window_text':
            'One window with its own title bar and taskbar icon; opening another file brings it to the front instead of starting a second copy.',
        'shot.editor': 'The editor with two tracks and their elevation profile',
        'shot.offline': 'Preparing maps for offline use',
        'shot.weather': 'The weather along the route',
        'install.kicker': 'Installation',
        'install.title': 'Installed in a minute',
        'install.s1': 'Download',
        'install.s1_text': 'Download the installer ({size}).',
        'install.s2': 'Install',
        'install.s2_text':
            'Run it and follow its steps. Tramvale then opens GPX files you open with it and returns from sign-in in the browser.',
        'install.s3': 'Open your files',
        'install.s3_text': 'Start Tramvale from the Start menu, or open a GPX file with it from the file explorer.',
        'req.title': 'Requirements',
        'req.p1': 'Windows 10 or 11, 64-bit',
        'req.p2': 'The Microsoft Edge WebView2 runtime, which comes with Windows 11 and up-to-date Windows 10',
        'req.p3': 'About 100 MB of free disk space, plus the offline maps you save',
        'req.p4': 'A connection for maps, routing and weather, except in the areas saved for offline use',
        'cta.title': 'Take your routes to the desktop',
        'cta.text': 'Free and without ads.',
        'cta.button': 'Download for Windows',
    },
    ca: {
        'hero.badge': 'Windows 10 i 11',
        'hero.title': 'Tramvale per a Windows,',
        'hero.accent': 'en una finestra pròpia',
        'hero.text':
            'El mateix editor GPX i planificador de rutes que al web, instal·lat a l’ordinador: obre fitxers GPX des de l’explorador, conserva la feina d’una sessió a l’altra i emporta’t mapes per fer-los servir sense connexió.',
        'hero.download': 'Baixa-la per a Windows',
        'hero.web': 'Fes-la servir al navegador',
        'hero.info': 'Versió {version} · {size} · instal·lador de 64 bits · gratuït',
        'high.portal': 'L’editor sencer',
        'high.portal_text':
            'Traçat de rutes, eines d’edició, temps, etapes, terreny d’allaus i projectes: tot el que fa l’editor web.',
        'high.offline': 'Mapes sense connexió',
        'high.offline_text': 'Desa el mapa d’una zona o al llarg d’una ruta i continua treballant sense connexió.',
        'high.files': 'Els teus fitxers, el teu ordinador',
        'high.files_text':
            'Obre els fitxers GPX que passes al programa, desa les exportacions on vulguis i retroba els fitxers oberts i l’historial de desfer en tornar-lo a obrir.',
        'high.window': 'Una finestra de veritat',
        'high.window_text':
            'Una finestra amb barra de títol i icona a la barra de tasques; obrir un altre fitxer la porta al davant en lloc d’obrir-ne una segona còpia.',
        'shot.editor': 'L’editor amb dos tracks i el perfil d’elevació',
        'shot.offline': 'Preparant mapes per fer-los servir sense connexió',
        'shot.weather': 'El temps al llarg de la ruta',
        'install.kicker': 'Instal·lació',
        'install.title': 'Instal·lada en un minut',
        'install.s1': 'Baixa-la',
        'install.s1_text': 'Baixa l’instal·lador ({size}).',
        'install.s2': 'Instal·la-la',
        'install.s2_text':
            'Executa’l i segueix els passos. Després Tramvale obre els fitxers GPX que hi obris i recull l’inici de sessió fet al navegador.',
        'install.s3': 'Obre els teus fitxers',
        'install.s3_text': 'Obre Tramvale des del menú Inici, o obre-hi un fitxer GPX des de l’explorador.',
        'req.title': 'Requisits',
        'req.p1': 'Windows 10 o 11, de 64 bits',
        'req.p2': 'L’entorn Microsoft Edge WebView2, que ve amb Windows 11 i amb Windows 10 actualitzat',
        'req.p3': 'Uns 100 MB d’espai lliure al disc, més els mapes que desis',
        'req.p4': 'Connexió per als mapes, el traçat de rutes i el temps, llevat de les zones desades',
        'cta.title': 'Porta les teves rutes a l’escriptori',
        'cta.text': 'Gratuït i sense anuncis.',
        'cta.button': 'Baixa-la per a Windows',
    },
    es: {
        'hero.badge': 'Windows 10 y 11',
        'hero.title': 'Tramvale para Windows,',
        'hero.accent': 'en una ventana propia',
        'hero.text':
            'El mismo editor GPX y planificador de rutas que en la web, instalado en tu ordenador: abre archivos GPX desde el explorador, conserva tu trabajo de una sesión a otra y llévate mapas para usarlos sin conexión.',
        'hero.download': 'Descargar para Windows',
        'hero.web': 'Usarla en el navegador',
        'hero.info': 'Versión {version} · {size} · instalador de 64 bits · gratis',
        'high.portal': 'El editor completo',
        'high.portal_text':
            'Trazado de rutas, herramientas de edición, tiempo, etapas, terreno de aludes y proyectos: todo lo que hace el editor web.',
        'high.offline': 'Mapas sin conexión',
        'high.offline_text': 'Guarda el mapa de una zona o a lo largo de una ruta y sigue trabajando sin conexión.',
        'high.files': 'Tus archivos, tu ordenador',
        'high.files_text':
            'Abre los archivos GPX que pasas al programa, guarda las exportaciones donde quieras y recupera los archivos abiertos y el historial de deshacer al volver a abrirlo.',
        'high.window': 'Una ventana de verdad',
        'high.window_text':
            'Una ventana con barra de título e icono en la barra de tareas; abrir otro archivo la trae al frente en lugar de abrir una segunda copia.',
        'shot.editor': 'El editor con dos tracks y su perfil de elevación',
        'shot.offline': 'Preparando mapas para usarlos sin conexión',
        'shot.weather': 'El tiempo a lo largo de la ruta',
        'install.kicker': 'Instalación',
        'install.title': 'Instalada en un minuto',
        'install.s1': 'Descárgala',
        'install.s1_text': 'Descarga el instalador ({size}).',
        'install.s2': 'Instálala',
        'install.s2_text':
            'Ejecútalo y sigue los pasos. Después Tramvale abre los archivos GPX que abras con él y recoge el inicio de sesión hecho en el navegador.',
        'install.s3': 'Abre tus archivos',
        'install.s3_text': 'Abre Tramvale desde el menú Inicio, o abre con él un archivo GPX desde el explorador.',
        'req.title': 'Requisitos',
        'req.p1': 'Windows 10 u 11, de 64 bits',
        'req.p2': 'El entorno Microsoft Edge WebView2, que viene con Windows 11 y con Windows 10 actualizado',
        'req.p3': 'Unos 100 MB de espacio libre en disco, más los mapas que guardes',
        'req.p4': 'Conexión para los mapas, el trazado de rutas y el tiempo, salvo en las zonas guardadas',
        'cta.title': 'Lleva tus rutas al escritorio',
        'cta.text': 'Gratis y sin anuncios.',
        'cta.button': 'Descargar para Windows',
    },
});

export type WindowsMessage = MessageKey<typeof windowsMessages>;

/** A Windows page text in the interface language (or the given one), with "{name}" replaced by its parameter. */
export function windowsText(key: WindowsMessage, params?: MessageParams, lang: string = i18n.lang): string {
    return featureMessage(windowsMessages, key, params, lang);
}
