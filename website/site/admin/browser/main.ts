// The dashboard alone over a real backend client; only tests load it.
import './harness.css';
import { mount } from 'svelte';
import AdminDashboard from '../AdminDashboard.svelte';

mount(AdminDashboard, { target: document.getElementById('app')! });
